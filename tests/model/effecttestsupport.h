#pragma once
// Effect fragments written through the archives and read back from text, with exceptions
// left to the test; and the element factories checked to exist.

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/effect/effectelement.h"

#include "celltestsupport.h"
#include "support/testenv.h"
#include "support/xmlfragment.h"

#include <gtest/gtest.h>

#include <string>

namespace effecttest {

using kvtest::readXml;
using kvtest::writeXml;

// Made at start-up by the effect links.
inline void expectFactories()
{
    ASSERT_NE(EmitterFuncFactory::myInst, nullptr);
    ASSERT_NE(ParticleFuncFactory::myInst, nullptr);
}

} // namespace effecttest
