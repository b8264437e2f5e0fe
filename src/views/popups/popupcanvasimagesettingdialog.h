#pragma once
// Edits one background image of the current animation (front or back) at the mouse: its
// path, the canvas anchor that places it and the image anchor that is its pivot. Every edit is
// committed at once as an undoable change; the popup closes when it loses activation.

#include "gui/widgets/anchorbutton.h"
#include "model/anim/animationsettings.h"

#include <QDialog>

#include <string>

class KvBgImage;
class KvLineEdit;
class QLabel;
class QPushButton;

class PopupCanvasImageSettingDialog : public QDialog {
    Q_OBJECT
public:
    explicit PopupCanvasImageSettingDialog(QWidget* parent = nullptr);

    // The vector of an anchor: x from the horizontal part, y from the vertical part (up is
    // positive); (0, 0) for an anchor outside the grid.
    static KvVector2 anchorToVector(KvAnchorButton::Anchor anchor);
    // KvAnchorNone for a vector that is not one of the nine.
    static KvAnchorButton::Anchor vectorToAnchor(const KvVector2& v);

    // 0 the front image, 1 the back one.
    void setType(int type) { m_type = type; }
    int getType() const { return m_type; }
    void setSettings(const KvBgImageSettings& settings);
    const KvBgImageSettings& getSettings() const { return m_settings; }
    void setImage(KvBgImage* image) { m_image = image; }
    KvBgImage* getImage() const { return m_image; }
    void setPosition(const QPoint& pos);

    void rebuild();
    void editImagePathColorCheck();
    bool imageSelect(KvBgImage* image, std::string* path);

    void Button_BackImageClick(QObject* sender);
    void Button_BackImageDeleteClick(QObject* sender);
    void Button_BackImageCanvas1Click(QObject* sender, KvAnchorButton::Anchor anchor);
    void Button_BackImagePivot1Click(QObject* sender, KvAnchorButton::Anchor anchor);

    bool isCloseArmed() const { return m_closeArmed; }

protected:
    bool event(QEvent* e) override;

private Q_SLOTS:
    void on_Label_BackImagePath_editingFinished();
    void on_Button_BackImage_clicked();
    void on_Button_BackImageDelete_clicked();
    void on_Button_BackImageCanvas_anchorChanged(KvAnchorButton::Anchor anchor);
    void on_Button_BackImagePivot_anchorChanged(KvAnchorButton::Anchor anchor);

private:
    void commit();
    void refreshImage();

    QLabel* m_label = nullptr;
    KvLineEdit* m_path = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_canvasText = nullptr;
    KvAnchorButton* m_canvas = nullptr;
    QLabel* m_pivotText = nullptr;
    KvAnchorButton* m_pivot = nullptr;

    bool m_closeArmed = true;
    int m_type = 0;
    KvBgImageSettings m_settings;
    KvBgImage* m_image = nullptr;
};
