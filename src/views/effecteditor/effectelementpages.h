#pragma once
// The element pages: one page class for every element kind, built from a table that names
// each control's caption, kind, range and default and how its values are read from and
// written into the element. A page only shows; the window writes a finished edit with
// writeControl and records it.

#include "gui/widgets/compositerangeslider.h"
#include "gui/widgets/compositeslider.h"
#include "views/effecteditor/effecteditorpages.h"

#include <QString>

#include <string>
#include <vector>

class KvColorSample;
class KvEffectElementBase;
class QLabel;

struct KvElementControlSpec {
    const char* captionId;
    bool range;
    // 0 integer, 1 decimal.
    int valueType;
    double min, max;
    double left, right;
    // The element's field(s) as left and right; a single value reads into both.
    void (*read)(const KvEffectElementBase& element, double* left, double* right);
    void (*write)(KvEffectElementBase& element, double left, double right);
};

struct KvElementPageSpec {
    const char* key;
    const char* className;
    // The four channel controls of a colour range, with their samples.
    bool colour;
    std::vector<KvElementControlSpec> controls;
};

// The seventeen kinds in the element pane's order.
const std::vector<KvElementPageSpec>& KvElementPageSpecs();
const KvElementPageSpec* KvFindElementPageSpec(const std::string& key);

class EffectEditorPageElement : public QWidget,
                                public IEffectElementAccessor,
                                public KvCompositeSliderBoxed::EventHandler,
                                public KvCompositeRangeSliderBoxed::EventHandler {
    Q_OBJECT
public:
    EffectEditorPageElement(const KvElementPageSpec& spec, QWidget* parent = nullptr);

    const KvElementPageSpec& spec() const { return m_spec; }
    QString key() const { return QString::fromLatin1(m_spec.key); }
    void setElement(KvEffectElementBase* element) override { m_element = element; }
    KvEffectElementBase* getElement() const override { return m_element; }
    void applyElement() override;
    // Writes a finished edit of control index into element; false for an index not on the page.
    bool writeControl(KvEffectElementBase& element, int index, double left, double right) const;
    QWidget* control(int index) const;

    void onValueChanged(QWidget*, double) override {}
    void onEditFinished(QWidget* control, double value) override;
    void onLeftChanged(QWidget* control, double left) override;
    void onRightChanged(QWidget* control, double right) override;
    void onEditFinished(QWidget* control, double left, double right) override;
    void updateColorSampleLeft();
    void updateColorSampleRight();

Q_SIGNALS:
    void changed(int iIndex, double dLeft, double dRight);

private:
    int indexOf_(QWidget* control) const;
    void updateSample_(bool left);

    const KvElementPageSpec& m_spec;
    KvEffectElementBase* m_element = nullptr;
    bool m_updating = false;
    std::vector<QWidget*> m_controls;
    QLabel* m_label = nullptr;
    KvColorSample* m_sampleMin = nullptr;
    KvColorSample* m_sampleMax = nullptr;
};
