#pragma once
// The parts colour and colour blend keys of the current part at the current frame: one colour
// for the whole part or one per corner, picked in colour popups with alpha, the blend
// operation the target player allows, and a reset.

#include "gui/widgets/colorbutton.h"
#include "model/attr/value/coloranime.h"
#include "views/valuedialogs/attreditdialog.h"

#include <QBrush>

class KvGlobalUndoObject;
class KvUndoBuffer;
class KvUndoObject;
class QComboBox;
class QRadioButton;

// A colour button whose translucent colour shows over a checkerboard.
class KvColorEditButton : public KvColorButton {
    Q_OBJECT
public:
    explicit KvColorEditButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_checker;
};

class AttrVertexColorEditDialog : public AttrEditDialog, public KvColorButton::EventHandler {
    Q_OBJECT
public:
    // The slots of one colour record: its target, blend type and five colours.
    struct Values {
        KvColorBlendTarget* target = nullptr;
        KvBlendType* blendType = nullptr;
        KvColorBlendValue* entries[5] = {};
        void set(KvColorAnime& value);
        void set(KvPartsColorAnime& value);
    };

    // kind PCOL or VCOL.
    AttrVertexColorEditDialog(KvAttributeKind kind, QWidget* parent);
    ~AttrVertexColorEditDialog() override;

    void onShowColorDialog(QWidget* sender) override;
    void onExitColorDialog(QWidget* sender) override;
    void onColorChanged(QWidget* sender, const QColor& color) override;

    const Values& values() const { return m_values; }
    int colorIndex() const { return m_colorIndex; }

public Q_SLOTS:
    void on_ResetButton_clicked();
    void on_SingleRadioButton_toggled(bool checked);
    void on_VertexRadioButton_toggled(bool checked);
    void on_BlendTypePopupBox_currentIndexChanged(int index);

protected:
    void update(KvAttrKeyList* keys) override;
    void hidden() override;

private:
    void commitNow();
    void blendtypeParamChack(KvBlendType old);
    void paintButtons(bool singleOpaque);
    KvColorEditButton* button(int slot) const { return m_buttons[slot]; }

    struct Form;
    Form* m_form;
    KvColorAnime m_colorBlend;
    KvPartsColorAnime m_partsColor;
    Values m_values;
    KvColorEditButton* m_buttons[5] = {};
    int m_colorIndex = 0;
    KvColorBlendValue* m_current = nullptr;
    // The buffer the open popup's changes go onto and its top entry before them, so that a
    // cancel can take them back.
    KvUndoBuffer* m_popupBuffer = nullptr;
    const KvUndoObject* m_popupTop = nullptr;
    const KvGlobalUndoObject* m_popupGlobalTop = nullptr;
};

QColor KvToButtonColor(const KvTColor<unsigned char>& rgba);
