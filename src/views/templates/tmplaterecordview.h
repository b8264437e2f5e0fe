#pragma once
// What the two template views share: a caption, the record widget beside a side panel of
// read-only value forms, and the toggle that opens and closes that panel. The panel opens by
// itself when a record becomes current and closes when none is, unless the user's last click
// on the toggle said otherwise. The view never changes the template it shows, and a template
// destroyed while shown clears the view.

#include "model/attr/attributekind.h"

#include <QList>
#include <QWidget>

class KvAttrValue;
class KvTmplate;
class QAbstractItemView;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QVBoxLayout;

class TmplateRecordView : public QWidget {
    Q_OBJECT
public:
    ~TmplateRecordView() override;

    const KvTmplate* getTmplate() const { return m_tmplate; }

    // One read-only form for the value at the bottom of the panel; nothing for the invalid
    // kind, a null value or a value type without a form.
    void appendParamWidget(KvAttributeKind kind, const KvAttrValue* value);
    void clearParamWidgets();
    void autoOpenRight();
    void autoCloseRight();

    QScrollArea* scrollArea() const { return m_scrollArea; }
    QPushButton* toggleButton() const { return m_button; }
    const QList<QWidget*>& paramWidgets() const { return m_params; }

Q_SIGNALS:
    void scrollAreaShown();
    void scrollAreaHidden();

public Q_SLOTS:
    void on_pushButton_clicked();

protected:
    TmplateRecordView(QWidget* parent, const char* name, const char* context, const char* caption);
    // Puts the record widget left of the panel and finishes the form; the derived view calls
    // it once its record widget exists.
    void finishForm_(QAbstractItemView* records);
    // Stores the template and follows its destruction.
    void remember_(const KvTmplate* tmplate);
    // What the derived view clears when its template goes.
    virtual void forget_() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    QSplitter* m_splitter = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_contents = nullptr;
    QVBoxLayout* m_paramLayout = nullptr;
    QPushButton* m_button = nullptr;

    QList<QWidget*> m_params;
    bool m_userOpened = false;
    bool m_userClosed = false;
    const KvTmplate* m_tmplate = nullptr;
    QMetaObject::Connection m_watch;
};
