#pragma once
// Colour and line type of the layout canvas's guide lines, read by the canvas after exec().

#include "gui/widgets/colorbutton.h"
#include "gui/widgets/popupdialog.h"
#include "model/anim/layoutguideline.h"

class QRadioButton;

class PopupGuidelineSettingDialog : public PopupDialog {
    Q_OBJECT
public:
    // Hides the popup while the colour popup is open, so only one popup is on the screen.
    class ColorButtonHandler : public KvColorButton::EventHandler {
    public:
        explicit ColorButtonHandler(PopupDialog* owner = nullptr) : m_owner(owner) {}
        void setOwner(PopupDialog* owner) { m_owner = owner; }
        void onShowColorDialog(QWidget* sender) override;
        void onExitColorDialog(QWidget* sender) override;
        void onColorChanged(QWidget*, const QColor&) override {}

    private:
        PopupDialog* m_owner;
    };

    explicit PopupGuidelineSettingDialog(QWidget* parent = nullptr);
    ~PopupGuidelineSettingDialog() override;

    void setColor(const QColor& color);
    QColor getColor() const;
    // Other values than the three change nothing.
    void setType(LayoutGuideline::DispType type);
    LayoutGuideline::DispType getType() const;

    KvColorButton* colorButton() const { return m_color; }

private:
    KvColorButton* m_color = nullptr;
    QRadioButton* m_solid = nullptr;
    QRadioButton* m_dot = nullptr;
    ColorButtonHandler m_handler;
};
