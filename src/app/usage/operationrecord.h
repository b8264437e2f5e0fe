#pragma once
// The "operation" usage record: the command counts and the setup-mode toggles of the run.

#include <picojson.h>

// The record's members from the counts so far.
picojson::object KvOperationInfo();
// Hands KvOperationInfo() to the record builder as "operation".
void makeOperationInfoJson();
