// The meta-object code of the shared project settings test helpers is built with this file.
#include "projectsettingstestsupport.h"
