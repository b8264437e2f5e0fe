/*
 * Converts between label names and packed colours. Both directions go through one table lookup,
 * which asks the registered hook if there is one and otherwise searches the built-in table, so
 * they follow the same source.
 */
#include "model/clipboard/labelcolor.h"

#include "foundation/values/color.h"

#include <QString>

#include <iterator>
#include <utility>

const char* const KvLabelColorNames[7] = {"Red",  "Orange", "Yellow", "Green",
                                          "Blue", "Violet", "Gray"};

namespace {
KvColorTableLookup& lookupHook()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static KvColorTableLookup hook;
    return hook;
}

unsigned argb(const KvTColor<unsigned char>& c)
{
    // Widened to unsigned before shifting, as alpha 255 moved up 24 bits would not fit a signed
    // int; (128, 128, 128, 255) gives 0xFF808080.
    return unsigned(c.a) << 24 | unsigned(c.r) << 16 | unsigned(c.g) << 8 | unsigned(c.b);
}

// The "LabelColor" table of the GUI description, in the order of KvLabelColorNames.
constexpr unsigned kBuiltInLabelColors[7] = {0xFFFF756E, 0xFFFAA755, 0xFFE3DB5E, 0xFF95DE7D,
                                             0xFF89BDF8, 0xFFA28DDD, 0xFFACACAC};

unsigned tableColor(const std::string& label, bool* found)
{
    const std::string entry = "LabelColor" + label;
    if (const KvColorTableLookup& hook = lookupHook())
        return argb(hook(entry, found));
    for (size_t i = 0; i < std::size(KvLabelColorNames); ++i) {
        if (label == KvLabelColorNames[i]) {
            if (found)
                *found = true;
            return kBuiltInLabelColors[i];
        }
    }
    if (found)
        *found = false;
    return argb(KvTColor<unsigned char>(128, 128, 128, 255));
}
} // namespace

KvColorTableLookup KvSetColorTableLookup(KvColorTableLookup lookup)
{
    return std::exchange(lookupHook(), std::move(lookup));
}

std::string KvColorLabelNameFromValue(unsigned value)
{
    // Compares all 32 bits, so the same colour with another alpha gives no name.
    for (const char* name : KvLabelColorNames)
        if (tableColor(name, nullptr) == value)
            return name;
    return std::string();
}

unsigned KvLabelColorValueFromName(const std::string& name, bool* found)
{
    bool number = false;
    // Tried first, in base 16; none of the seven label names reads as hexadecimal, so they all
    // reach the table.
    const unsigned value = QString::fromStdString(name).toUInt(&number, 16);
    if (number)
        return value;
    return tableColor(name, found);
}
