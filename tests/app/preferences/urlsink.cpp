// The sink's meta-object lives with its header.
#include "urlsink.h"
