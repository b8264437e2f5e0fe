#include "model/attr/value/audioattr.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

std::string KvAudioAttr::ToString() const
{
    return "SoundListID: " + std::to_string(SoundListID) + " \n" + "SoundName: " + SoundName +
           " \n" + "LoopNum: " + std::to_string(LoopNum) + " \n";
}

bool KvAudioAttr::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<int>("SoundListID", &SoundListID));
    ar.save(KvNvp<std::string>("SoundName", &SoundName));
    ar.save(KvNvp<int>("LoopNum", &LoopNum));
    return true;
}

bool KvAudioAttr::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<int>("SoundListID", &SoundListID));
    ar.load(KvNvp<std::string>("SoundName", &SoundName));
    ar.load(KvNvp<int>("LoopNum", &LoopNum));
    return true;
}
