/*
 * Supplies the template tests with a small scene and with shortcuts for writing and reading
 * templates. A test adds parts to a Scene, puts keys on its "walk" animation and builds a
 * KvTmplate from them; saved() and loaded() then carry the template through bytes in memory, while
 * writeTemplate() puts a one-key template into a file.
 */
#pragma once
// Animations built in the test: a pack with its setup animation and "walk", parts added under
// the model's root or a given parent, decimal keys.

#include "edit/templates/tmplate.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace tmpltest {

struct Scene {
    Scene()
    {
        pack.setName("hero");
        setup = pack.createAnimeNonUndo("Setup", true, true);
        walk = pack.createAnimeNonUndo("walk", true, false);
    }
    KvPart* add(const std::string& name, KvPart* parent = nullptr,
                KvPartType type = KvPartType::normal)
    {
        auto* part = new KvPart();
        part->setName(name);
        part->type = type;
        pack.model()->addPart(parent, part, KvNodeOffset::cbtm);
        return part;
    }
    // Fits only kinds that hold a decimal, since the value handed over is always a float.
    KvKeyframe* key(KvPart* part, KvAttributeKind kind, int time, float value,
                    KvInterpolationType ip = KvInterpolationType::linear)
    {
        KvTAttrValue<float> v(value);
        KvKeyframe* k = walk->createPartAnime(part, -1)->addKeyframeNonUndo(kind, time, &v);
        k->ipType = ip;
        return k;
    }

    KvAnimePack pack;
    KvAnimation* setup = nullptr;
    KvAnimation* walk = nullptr;
};

// Unchecked cast: the value must be non-null and hold a float.
inline float decimalOf(const KvAttrValue* value)
{
    return static_cast<const KvTAttrValue<float>*>(value)->value;
}

inline QByteArray saved(const KvTmplate& tmplate)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    tmplate.saveTo(buffer);
    return bytes;
}

inline KvTmplate* loaded(const QByteArray& text)
{
    // QBuffer takes a pointer to a non-const array, so the text is copied first.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return KvTmplate::loadFrom(buffer);
}

// A template of the part "arm" with one key, saved at path under the title.
inline bool writeTemplate(const QString& path, const QString& title)
{
    // Declared before the template, so it is destroyed after the template whose Data was built
    // from its address.
    KvPart arm;
    arm.setName("arm");
    auto* key = new TimeKindValue;
    key->kind = KvAttributeKind::POSX;
    key->value = new KvTAttrValue<float>(1);
    KvTmplate t(nullptr);
    t.setIcon(QStringLiteral("i-part-normal"));
    t.setTitle(title);
    t.insertPart(new KvTmplate::Data(&arm, {key}));
    QFile file(path);
    // Nothing is saved unless the file opened; false means that one of the two steps failed.
    return file.open(QIODevice::WriteOnly) && t.saveTo(file);
}

} // namespace tmpltest
