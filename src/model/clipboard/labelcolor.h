#pragma once
// The colour labels of parts: seven label names and the conversion between a name and its
// colour (unsigned ARGB: alpha in bits 24..31, then red, green, blue). The colours come from
// the GUI colour table ("LabelColor" + name): the editor registers the table it reads at
// start-up; until then, and after a null registration, the fixed label colours of the GUI
// description answer.

#include <functional>
#include <string>

template <class T>
class KvTColor;

// "Red", "Orange", "Yellow", "Green", "Blue", "Violet", "Gray", in that order.
extern const char* const KvLabelColorNames[7];

// The GUI colour table: the colour of an entry, setting *found (when given) to whether the
// entry exists; a missing entry gives grey (128, 128, 128, 255).
using KvColorTableLookup =
    std::function<KvTColor<unsigned char>(const std::string& name, bool* found)>;
// Returns the previous lookup; null brings the built-in label colours back.
KvColorTableLookup KvSetColorTableLookup(KvColorTableLookup lookup);

// The first label name whose colour equals value, or the empty string.
std::string KvColorLabelNameFromValue(unsigned value);
// A name that spells a hexadecimal number gives that number (found untouched); otherwise
// the label's colour, or grey FF808080 with *found false for an unknown name.
unsigned KvLabelColorValueFromName(const std::string& name, bool* found);
