#include "model/sequence/sequencelinks.h"

KvSequenceLinks& KvGetSequenceLinks()
{
    static KvSequenceLinks links;
    return links;
}
