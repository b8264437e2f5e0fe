#include "model/attr/value/instanceattr.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

namespace {
const char* yesNo(bool b) { return b ? "true" : "false"; }
std::string line(const std::string& label, const std::string& text)
{
    return label + text + " \n";
}
} // namespace

std::string KvInstanceAttr::ToString() const
{
    return line("infinity: ", yesNo(infinity)) + line("reverse: ", yesNo(reverse)) +
           line("pingpong: ", yesNo(pingpong)) + line("independent: ", yesNo(independent)) +
           line("loopNum: ", std::to_string(loopNum)) + line("startLabel: ", startLabel) +
           line("startOffset: ", std::to_string(startOffset)) + line("endLabel: ", endLabel) +
           line("endOffset: ", std::to_string(endOffset)) +
           line("speed: ", std::to_string(speed)) +
           line("curKeyframe: ", std::to_string(curKeyframe)) +
           line("liveFrame: ", std::to_string(liveFrame));
}

bool KvInstanceAttr::save(KvXmlOArchive& ar, unsigned) const
{
    if (infinity)
        ar.save(KvNvp<bool>("infinity", &infinity));
    if (reverse)
        ar.save(KvNvp<bool>("reverse", &reverse));
    if (pingpong)
        ar.save(KvNvp<bool>("pingpong", &pingpong));
    if (independent)
        ar.save(KvNvp<bool>("independent", &independent));
    ar.save(KvNvp<int>("loopNum", &loopNum));
    ar.save(KvNvp<std::string>("startLabel", &startLabel));
    ar.save(KvNvp<int>("startOffset", &startOffset));
    ar.save(KvNvp<std::string>("endLabel", &endLabel));
    ar.save(KvNvp<int>("endOffset", &endOffset));
    ar.save(KvNvp<float>("speed", &speed));
    return true;
}

bool KvInstanceAttr::load(KvXmlIArchive& ar, unsigned)
{
    infinity = reverse = pingpong = independent = false;
    loopNum = 1;
    startLabel = "top";
    startOffset = 0;
    endLabel = "end";
    endOffset = 0;
    // Only the names present are read, so nothing is logged as missing.
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        const std::string child = ar.childName(i);
        if (child == "infinity")
            ar.load(KvNvp<bool>(child, &infinity));
        else if (child == "reverse")
            ar.load(KvNvp<bool>(child, &reverse));
        else if (child == "pingpong")
            ar.load(KvNvp<bool>(child, &pingpong));
        else if (child == "independent")
            ar.load(KvNvp<bool>(child, &independent));
        else if (child == "loopNum")
            ar.load(KvNvp<int>(child, &loopNum));
        else if (child == "startLabel")
            ar.load(KvNvp<std::string>(child, &startLabel));
        else if (child == "startOffset")
            ar.load(KvNvp<int>(child, &startOffset));
        else if (child == "endLabel")
            ar.load(KvNvp<std::string>(child, &endLabel));
        else if (child == "endOffset")
            ar.load(KvNvp<int>(child, &endOffset));
        else if (child == "speed")
            ar.load(KvNvp<float>(child, &speed));
    }
    return true;
}

bool KvInstanceAttr::operator==(const KvInstanceAttr& other) const
{
    return infinity == other.infinity && reverse == other.reverse &&
           pingpong == other.pingpong && independent == other.independent &&
           loopNum == other.loopNum && startLabel == other.startLabel &&
           startOffset == other.startOffset && endLabel == other.endLabel &&
           endOffset == other.endOffset && speed == other.speed;
}
