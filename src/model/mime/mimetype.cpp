#include "model/mime/mimetype.h"

const QString KvMimeType::DrawPrioSetting = QStringLiteral("drawpriosetting/x-kelvora-7");
const QString KvMimeType::Tmplate = QStringLiteral("tmplate/x-kelvora-7");
const QString KvMimeType::Group = QStringLiteral("group/x-kelvora-7");
const QString KvMimeType::AnimePack = QStringLiteral("animepack/x-kelvora-7");
const QString KvMimeType::CellMap = QStringLiteral("cellmap/x-kelvora-7");
const QString KvMimeType::CharMap = QStringLiteral("charmap/x-kelvora-7");
const QString KvMimeType::Effect = QStringLiteral("effect/x-kelvora-7");
const QString KvMimeType::SequencePack = QStringLiteral("sequencepack/x-kelvora-7");
const QString KvMimeType::Animation_Setup = QStringLiteral("animation_setup/x-kelvora-7");
const QString KvMimeType::Animation = QStringLiteral("animation/x-kelvora-7");
const QString KvMimeType::Part = QStringLiteral("part/x-kelvora-7");
const QString KvMimeType::Time = QStringLiteral("time/x-kelvora-7");
const QString KvMimeType::Image = QStringLiteral("image/x-kelvora-7");
const QString KvMimeType::Sequence = QStringLiteral("sequence/x-kelvora-7");
const QString KvMimeType::Cell = QStringLiteral("cell/x-kelvora-7");
const QString KvMimeType::Instance = QStringLiteral("instance/x-kelvora-7");
const QString KvMimeType::AudioPack = QStringLiteral("audiopack/x-kelvora-7");
const QString KvMimeType::Texture = QStringLiteral("textureinfo/x-kelvora-7");
