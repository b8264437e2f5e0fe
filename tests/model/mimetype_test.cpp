/*
 * Pins the MIME type text of each payload kind and checks that the texts are lower case and
 * distinct.
 */
#include "model/mime/mimetype.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(MimeType, TextsPerPayloadKind)
{
    // Each text begins with the constant's name in lower case, except Texture, whose text begins
    // with "textureinfo".
    const struct {
        // Bound by reference, so a row reads the constant itself rather than a copy.
        const QString& type;
        const char* text;
    } table[] = {
        {KvMimeType::DrawPrioSetting, "drawpriosetting/x-kelvora-7"},
        {KvMimeType::Tmplate, "tmplate/x-kelvora-7"},
        {KvMimeType::Group, "group/x-kelvora-7"},
        {KvMimeType::AnimePack, "animepack/x-kelvora-7"},
        {KvMimeType::CellMap, "cellmap/x-kelvora-7"},
        {KvMimeType::CharMap, "charmap/x-kelvora-7"},
        {KvMimeType::Effect, "effect/x-kelvora-7"},
        {KvMimeType::SequencePack, "sequencepack/x-kelvora-7"},
        {KvMimeType::Animation_Setup, "animation_setup/x-kelvora-7"},
        {KvMimeType::Animation, "animation/x-kelvora-7"},
        {KvMimeType::Part, "part/x-kelvora-7"},
        {KvMimeType::Time, "time/x-kelvora-7"},
        {KvMimeType::Image, "image/x-kelvora-7"},
        {KvMimeType::Sequence, "sequence/x-kelvora-7"},
        {KvMimeType::Cell, "cell/x-kelvora-7"},
        {KvMimeType::Instance, "instance/x-kelvora-7"},
        {KvMimeType::AudioPack, "audiopack/x-kelvora-7"},
        {KvMimeType::Texture, "textureinfo/x-kelvora-7"},
    };
    QSet<QString> seen;
    for (const auto& row : table) {
        EXPECT_EQ(row.type, QString::fromLatin1(row.text));
        EXPECT_EQ(row.type, row.type.toLower());
        seen.insert(row.type);
    }
    // Two kinds sharing a text would collapse into one set entry and give 17, and a drop of one
    // kind could then be taken for the other.
    EXPECT_EQ(seen.size(), 18);
}
