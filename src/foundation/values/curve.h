#pragma once
// The curve handles of one key. Only the four handle values and syncStartEnd are stored;
// the other fields are working state of the key evaluator and of copied keys. Every key holds
// one: no table of virtual functions, and the flags side by side.

class KvXmlOArchive;
class KvXmlIArchive;

class KvCurve {
public:
    // The text "%g %g %g %g" of the handles and the attribute "syncStartEnd".
    bool save(KvXmlOArchive& ar, unsigned version) const;
    bool load(KvXmlIArchive& ar, unsigned version);
    // The same read from texts found already: the element's text and its "syncStartEnd"
    // attribute, either of which may be null (absent).
    void loadFrom(const KvXmlIArchive& ar, const char* handles, const char* syncStartEnd);

    bool operator==(const KvCurve& o) const
    {
        return startTime == o.startTime && startValue == o.startValue &&
               endTime == o.endTime && endValue == o.endValue &&
               startKeyTime == o.startKeyTime && endKeyTime == o.endKeyTime &&
               hasPrevEndHandle == o.hasPrevEndHandle && prevEndTime == o.prevEndTime &&
               prevEndValue == o.prevEndValue && syncStartEnd == o.syncStartEnd;
    }

    // Offset in frames from the left key, and the start handle's value.
    float startTime = 0;
    float startValue = 0;
    // Offset in frames from the right key, and the end handle's value.
    float endTime = 0;
    float endValue = 0;
    // Frames of the two keys, set just before a bezier evaluation.
    float startKeyTime = 0;
    float endKeyTime = 0;
    // On copies of keys: the previous key's end handle travels with the copy.
    float prevEndTime = 0;
    float prevEndValue = 0;
    bool hasPrevEndHandle = false;
    // A flag of the curve editor, stored with the handles.
    bool syncStartEnd = false;

private:
    void readHandles_(const KvXmlIArchive& ar, const char* text);
};
