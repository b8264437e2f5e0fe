#pragma once
// The image size limits of the decoders. They start at 4096 by 4096 and take a project
// settings record's "maxLoadableImageWidth" and "maxLoadableImageHeight" whenever such a
// record is written or read, and when the settings page saves them.

#include <cstdint>

// Sets the width and height limits of both image loaders.
void KvSetImageLoadSize(int width, int height);
// Sets the limits of both image loaders at once, as the project settings page saves them.
void KvSetImageLoadLimits(int width, int height, int64_t fileSize);
