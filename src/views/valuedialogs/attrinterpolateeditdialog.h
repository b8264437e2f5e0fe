#pragma once
// The popup that changes the interpolation type and easing intensity of keys: the project's
// allowed types, preselected from the key at or before the current frame, every change
// applied at once as its own undoable change.

#include "foundation/interp/interpolation.h"
#include "gui/widgets/popupdialog.h"
#include "model/attr/attributekind.h"

#include <vector>

class KvDecimalEdit;
class QComboBox;

class attrInterpolateEditDialog : public PopupDialog {
    Q_OBJECT
public:
    // kind -1 (invalid) shows no key's values.
    attrInterpolateEditDialog(KvAttributeKind kind, QWidget* parent);

    void update();

    KvInterpolationType interpolationType() const { return m_type; }
    float intensity() const { return m_intensity; }
    // On: the attribute panel's current part takes the changes; off: the time-line selection.
    bool applyToCurrentPart = false;

    QComboBox* typeBox() const { return m_typeBox; }
    KvDecimalEdit* intensityBox() const { return m_intensityBox; }
    const std::vector<KvInterpolationType>& allowedTypes() const { return m_allowed; }

private slots:
    void on_cmbInterpolationType_currentIndexChanged(int index);
    void on_spnParam1_valueChanged(double value);

private:
    void apply(KvInterpolationType type, float intensity);

    QComboBox* m_typeBox = nullptr;
    KvDecimalEdit* m_intensityBox = nullptr;
    KvInterpolationType m_type = static_cast<KvInterpolationType>(0);
    float m_intensity = 0;
    KvAttributeKind m_kind;
    std::vector<KvInterpolationType> m_allowed;
    bool m_updating = false;
};

// The popup for the kind at the cursor, kept inside the screen, run modally over the parent;
// true, with the shown type and intensity, when it was accepted.
bool KvRunInterpolationPopup(KvAttributeKind kind, bool applyToCurrentPart, QWidget* parent,
                             int* type, float* intensity);
