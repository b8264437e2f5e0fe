#pragma once
// The steps of KvInstallModelLinks that live beside the code they link, one per file that
// fills links of its own. Only the model's install calls them.

void KvInstallAnimationLinks();
void KvInstallAttrKeyListLinks();
void KvInstallKeyframeLinks();
void KvInstallPartAnimeLinks();
