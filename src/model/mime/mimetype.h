#pragma once
// Mime types of the editor's drag-and-drop payloads, one per kind of payload, so that the
// view that offers a payload and the view that accepts it compare the same text.

#include <QString>

class KvMimeType {
public:
    KvMimeType() = default;
    ~KvMimeType() = default;

    static const QString DrawPrioSetting;
    static const QString Tmplate;
    static const QString Group;
    static const QString AnimePack;
    static const QString CellMap;
    static const QString CharMap;
    static const QString Effect;
    static const QString SequencePack;
    static const QString Animation_Setup;
    static const QString Animation;
    static const QString Part;
    static const QString Time;
    static const QString Image;
    static const QString Sequence;
    static const QString Cell;
    static const QString Instance;
    static const QString AudioPack;
    static const QString Texture;
};
