#pragma once
// What the rendering dialog asks for, free of widgets: the output types in the order the
// dialog lists them, the output image size, the output folder, and the renderer built for one
// request with every field the pass reads.

#include "foundation/values/color.h"
#include "foundation/values/vector.h"

#include <QDateTime>

#include <map>
#include <string>
#include <vector>

class KvAnimeRenderer;

// One entry of the output type list.
struct RenderingOutputType {
    std::string key;
    // A UI text id, or the text itself for the fixed MP4 label.
    std::string label;
    bool labelIsText = false;
    bool loopCountEnabled = false;
    bool alphaEnabled = false;
    bool backgroundShown = false;
    bool htmlEnabled = false;
    bool hasOptions = false;
    // Object name of the panel shown in the options group; empty for none.
    std::string optionsPanel;
};

const std::vector<RenderingOutputType>& KvRenderingOutputTypes();
// The entry's index for a stored type, or -1.
int KvRenderingOutputTypeIndex(const std::string& key);
// The extension of the one file a pass of that type writes (".gif", ".kvae", ...); empty for a
// numbered sequence without a preview page. Unknown types render as "PNGs".
std::string KvRenderingSingleOutputExtension(const std::string& key, bool previewHtml);
// A file already in the folder that a pass of that type would write over, the single file
// first; empty when there is none. A sprite sheet also writes numbered pages and cell maps
// ("<base>_0000.png", ...); a plain numbered sequence replaces its own files unasked.
std::string KvRenderingFileToReplace(const std::string& key, bool previewHtml, const std::string& folder,
                                     const std::string& baseName);

// "lossless" 0, "lossy" 1, "mixed" 2; a type not yet known is added with 0.
int KvRenderingLossyTypeIndex(const std::string& lossyType);
// The type of an index, or "lossless".
std::string KvRenderingLossyTypeName(int index);

// The output size in pixels against the canvas plus its expansions.
class KvRenderingImageSize {
public:
    void setBase(int canvasWidth, int canvasHeight, int top, int bottom, int left, int right);
    KvVector2 base() const { return base_; }
    int pixelWidth(int ratio) const;
    int pixelHeight(int ratio) const;
    int ratioWidth(int pixels) const;
    int ratioHeight(int pixels) const;
    // With the aspect locked: the height for a width (the base height for the base width) and
    // the reverse.
    int lockedHeight(int width) const;
    int lockedWidth(int height) const;

private:
    KvVector2 base_{1, 1};
    KvVector2 aspect_{1, 1}; // height / width, width / height
};

// The folder text with every letter a path may not hold removed; true in changed when some was.
std::string KvRenderingCleanFolderText(const std::string& text, bool* changed);
// The animation's name as one folder name: unusable letters replaced, and empty when it would
// leave the folder it is joined to ("." and "..") or name none.
std::string KvRenderingAnimationFolderName(const std::string& animationName);
// The resolved output folder: text made absolute against the project folder, then the
// animation folder and the time stamp ("%d%02d%02d%02d%02d%02d") when given, cleaned.
std::string KvRenderingOutputFolder(const std::string& text, const std::string& projectFolder,
                                    const std::string* animationName, const QDateTime* stamp);

// One pass as the dialog fills it.
struct KvRenderingRequest {
    std::string key;
    int fps = 30;
    std::string outputFolder;
    std::string baseFileName;
    int startFrame = 0;
    int endFrame = 0;
    int startNumber = 0;
    int frameStep = 1;
    bool addAlpha = true;
    bool outputHtml = false;
    bool pixelArt = false;
    int width = 256;
    int height = 256;
    KvTColor<unsigned char> background{0x60, 0x60, 0x60, 0xFF};
    bool keepGifBgColor = true;
    int loopCount = 0;
    int marginTop = 0;
    int marginBottom = 0;
    int marginLeft = 0;
    int marginRight = 0;
    // "AWebP"
    std::string lossyType = "lossless";
    float quality = 75;
    int method = 4;
    int losslessLevel = 0;
    // "MP4", bits per second
    int bitrate = 1536000;
    // "KV"
    int pageWidth = 4096;
    int pageHeight = 4096;
    bool squarePages = false;
    bool removeSameCell = false;
};

// The renderer of the request's type with its fields set; the caller owns it until it hands
// it to the hook manager.
KvAnimeRenderer* KvCreateRenderer(const KvRenderingRequest& request);
// A sheet limit's text as a number; 4096 for a text that is no int.
int KvRenderingPageLimit(const std::string& text);
