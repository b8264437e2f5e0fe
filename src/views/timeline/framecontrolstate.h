#pragma once
// The time line panel's entry in a layout file, and where its self-test reports a failed
// expectation.

#include "gui/qtsupport/windowstate.h"

#include <QString>

// The geometry and base keys, and the splitter layout as lowercase hexadecimal under
// "splitter_state"; any other type under that key leaves the splitter as it is.
class TFrameControlFloatingWidgetState : public QtlWindowState {
    Q_OBJECT
public:
    explicit TFrameControlFloatingWidgetState(QWidget* window);

    void save(QJsonObject& json) override;
    void restore(const QJsonObject& json) override;
    void reset() override;

    const QString& splitterText() const { return m_splitterState; }

private:
    QString m_splitterState;
};

// Told of each expectation test_ItemValidation finds false.
class IKvTimeLineExpect {
public:
    virtual void expectFailed(const char* expression, const char* file, const char* function, int line) = 0;

protected:
    ~IKvTimeLineExpect() = default;
};

// The previous one; null reports nowhere.
IKvTimeLineExpect* KvSetTimeLineExpect(IKvTimeLineExpect* expect);
