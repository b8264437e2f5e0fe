#pragma once
// A button showing a catalogue icon; a click lets the user pick another.

#include "gui/qtsupport/imagestore.h"

#include <QPushButton>

class KvIconButton : public QPushButton {
    Q_OBJECT
public:
    explicit KvIconButton(QWidget* parent = nullptr);

    void setIconId(KvImageStore::IconId id);
    KvImageStore::IconId getIconId() const { return m_iconId; }

public slots:
    void onClick(bool checked = false);

private:
    KvImageStore::IconId m_iconId = KvImageStore::Blank;
};
