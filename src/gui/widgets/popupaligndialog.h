#pragma once
// The two alignment popups of the layout canvas. Both report a coordinate through
// alignHorz / alignVert and stay open: the anchor popup takes it from the selection's
// bounding box, the direct popup from a typed value.

#include "gui/widgets/popupdialog.h"
#include "foundation/values/vector.h"

class KvDecimalEdit;
class QGridLayout;
class QPushButton;
class QRadioButton;

// The flat tool-button look that several small popups share.
QString KvFlatPopupButtonStyleSheet();

// What both alignment popups share: the selection's box, the two signals and the form's
// grid.
class PopupAlignDialogBase : public PopupDialog {
    Q_OBJECT
public:
    void setLeftTop(const KvVector3& v) { m_leftTop = v; }
    void setRightBottom(const KvVector3& v) { m_rightBottom = v; }

Q_SIGNALS:
    void alignHorz(float x);
    void alignVert(float y);

protected:
    PopupAlignDialogBase(QWidget* parent, const char* name, QSize size);
    QGridLayout* grid() const { return m_grid; }

    KvVector3 m_leftTop{0.0f, 0.0f, 0.0f};
    KvVector3 m_rightBottom{0.0f, 0.0f, 0.0f};

private:
    QGridLayout* m_grid;
};

class PopupAlignAnchorDialog : public PopupAlignDialogBase {
    Q_OBJECT
public:
    explicit PopupAlignAnchorDialog(QWidget* parent = nullptr);

private Q_SLOTS:
    void on_pushButtonLeft_clicked() { emit alignHorz(m_leftTop.x); }
    void on_pushButtonTop_clicked() { emit alignVert(m_leftTop.y); }
    void on_pushButtonRight_clicked() { emit alignHorz(m_rightBottom.x); }
    void on_pushButtonBottom_clicked() { emit alignVert(m_rightBottom.y); }
    void on_pushButtonHCenter_clicked() { emit alignHorz((m_leftTop.x + m_rightBottom.x) * 0.5f); }
    void on_pushButtonVCenter_clicked() { emit alignVert((m_leftTop.y + m_rightBottom.y) * 0.5f); }
};

// The box corners are kept; Apply uses only the typed value.
class PopupAlignDirectDialog : public PopupAlignDialogBase {
    Q_OBJECT
public:
    explicit PopupAlignDirectDialog(QWidget* parent = nullptr);

private Q_SLOTS:
    void on_radioButtonHorz_toggled(bool on);
    void on_radioButtonVert_toggled(bool on);
    void on_pushButtonApply_clicked();

private:
    QRadioButton* m_horz = nullptr;
    KvDecimalEdit* m_horzValue = nullptr;
    QRadioButton* m_vert = nullptr;
    KvDecimalEdit* m_vertValue = nullptr;
};
