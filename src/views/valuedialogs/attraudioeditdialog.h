#pragma once
// The sound key of the current part at the current frame: the sound list, the sound in it
// and how many times it plays, each pick committed at once.

#include "model/attr/value/audioattr.h"
#include "views/valuedialogs/attreditdialog.h"

#include <vector>

class KvIntegerEdit;
class QComboBox;

class AttrAudioEditDialog : public AttrEditDialog {
    Q_OBJECT
public:
    explicit AttrAudioEditDialog(QWidget* parent);
    ~AttrAudioEditDialog() override;

    const KvAudioAttr& value() const { return m_value; }

public Q_SLOTS:
    void on_cmbSoundlist_currentIndexChanged(int index);
    void on_comboBox_currentIndexChanged(int index);
    void on_spinBox_valueChanged(int count);
    void on_toolButton_clicked();

protected:
    void update(KvAttrKeyList* keys) override;
    void hidden() override { changeValue(0); }

private:
    QComboBox* m_lists = nullptr;
    QComboBox* m_sounds = nullptr;
    KvIntegerEdit* m_repeat = nullptr;
    KvAudioAttr m_value;
    std::vector<int> m_listIds;
};
