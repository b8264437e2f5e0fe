#include "model/part/textrenderer.h"

namespace {
IKvFontTextureMng* gFontTextureMng = nullptr;
}

IKvFontTextureMng* KvSetFontTextureMng(IKvFontTextureMng* mng)
{
    IKvFontTextureMng* previous = gFontTextureMng;
    gFontTextureMng = mng;
    return previous;
}

IKvFontTextureMng* KvGetFontTextureMng() { return gFontTextureMng; }
