#pragma once
// Links to places of the project: an animation, a cell, a part of an animation or a frame of
// an animation, with the short title and the longer hint shown beside them. The main window
// stores, shows and follows them.
//
//   kelvora://link?ap=hero&a=walk&p=arm      a part
//   kelvora://link?cm=faces&c=smile          a cell
//   kelvora://link?ap=hero&a=walk&t=12       a frame
//
// Keys, in their order: "ap" animation pack, "a" animation, "cm" cell map, "c" cell,
// "p" part, "t" frame in decimal. Each is present only when its object is.

#include <QString>
#include <QUrl>

class KvAnimation;
class KvCell;
class KvPart;

class KvBookmark : public QUrl {
public:
    KvBookmark() = default;
    KvBookmark(const QString& text, QUrl::ParsingMode mode) : QUrl(text, mode) {}

    // The link in readable form; any text gives what Qt makes of it.
    static QString decode(const QString& text);

    static KvBookmark fromAnimation(const KvAnimation* animation);
    static KvBookmark fromCell(const KvCell* cell);
    static KvBookmark fromPart(const KvAnimation* animation, const KvPart* part);
    // A negative frame names none.
    static KvBookmark fromTime(const KvAnimation* animation, int frame);

    // "Animation@", "Cell@", "Part@" with the name ("?" without the object), "Frame@" with
    // the frame.
    static QString createCommonTitleFromAnimation(const KvAnimation* animation);
    static QString createCommonTitleFromCell(const KvCell* cell);
    static QString createCommonTitleFromPart(const KvAnimation* animation, const KvPart* part);
    static QString createCommonTitleFromTime(const KvAnimation* animation, int frame);

    // "pack:animation", "map:cell", "pack:animation:part", "pack:animation@frame", each
    // owner only when there is one.
    static QString createCommonHintFromAnimation(const KvAnimation* animation);
    static QString createCommonHintFromCell(const KvCell* cell);
    static QString createCommonHintFromPart(const KvAnimation* animation, const KvPart* part);
    static QString createCommonHintFromTime(const KvAnimation* animation, int frame);
};
