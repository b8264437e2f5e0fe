#pragma once
// The image size limits of the decoders while a project is open: loading a project applies
// its "maxLoadableImageWidth" and "maxLoadableImageHeight", closing it puts back what was
// there before.

#include <cstdint>

class KvProject;

void KvApplyProjectImageLimits(const KvProject* project, int width, int height);
// Puts back the limits the project replaced, unless another project has applied its own
// since; nothing for a project that applied none.
void KvRestoreProjectImageLimits(const KvProject* project);
// Sets the limits of both image loaders at once, as the project settings page saves them.
void KvSetImageLoadLimits(int width, int height, int64_t fileSize);
