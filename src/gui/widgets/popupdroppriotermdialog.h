#pragma once
// The priority step the part tree adds when a part is dropped at the end of the priority
// tree, and whether to ask again. Close accepts (result 1); the caller reads the values
// whatever the result.

#include "gui/widgets/popupdialog.h"

class QCheckBox;
class QPushButton;

class PopupDropPrioTermDialog : public PopupDialog {
    Q_OBJECT
public:
    explicit PopupDropPrioTermDialog(QWidget* parent = nullptr);

    void setMin(int value);
    void setMax(int value);
    void setVal(int value);
    // Truncated toward zero.
    int getVal() const;
    void setAsk(bool ask);
    bool getAsk() const;

    KvCompositeDial* dial() const { return m_dial; }
    QPushButton* closeButton() const { return m_close; }

private Q_SLOTS:
    void on_pushButtonClose_clicked() { accept(); }

private:
    KvCompositeDial* m_dial = nullptr;
    QCheckBox* m_ask = nullptr;
    QPushButton* m_close = nullptr;
};
