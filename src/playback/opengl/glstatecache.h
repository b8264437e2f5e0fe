#pragma once
// The drawing state of the parts, set only where it changes. Mesa revalidates its whole
// pipeline after most state calls, so a frame of parts that each set and reset the same
// texture, program, blend and client arrays costs far more than its drawing.
//
// Outside a run every call goes straight to OpenGL and nothing is remembered. Inside a run
// (KvGlDrawRun, opened by the animation state's draw) the cache keeps what it set and skips
// calls that would set the same again; the part draws leave their clean-up to the next part
// or to the run's end (settle()). Code that changes this state behind the cache inside a run
// (meshes, particles, the shape drawers) is followed by forget(). A run starts knowing
// nothing, so whatever the canvas, the capture or Qt's painting did before it is never
// trusted. OpenGL thread only, context current.
//
//   {
//       KvGlDrawRun run;
//       KvGlState().enable(GL_TEXTURE_2D, true);   // sets it
//       KvGlState().enable(GL_TEXTURE_2D, true);   // nothing to do
//   }                                                // settled: texturing off again

#include <cstdint>

class KvGlStateCache {
public:
    static constexpr int kUnits = 5;

    bool running() const { return depth_ > 0; }
    // Off: runs cache nothing and every part sets and resets its whole state, as outside a
    // run (to compare pictures against). On by default.
    void setCaching(bool on) { caching_ = on; }
    bool caching() const { return caching_; }

    // Off: every part is drawn with a call of its own, as without a run. On by default.
    void setGathering(bool on) { gathering_ = on; }
    bool gathering() const { return gathering_ && caching_ && running(); }
    // The switch alone, for drawers that gather on their own, in a run or not (particles).
    bool gatheringAllowed() const { return gathering_ && caching_; }
    // Parts gathered to be drawn together are drawn by the function pend() hands over: before
    // the cache lets any call through, at forget(), at the run's end, and at drawPending()
    // (before code that draws or sets state behind the cache). The calls that set only which
    // unit is active, unit 0's combiner or unit 0's texture matrix leave it pending: the
    // gathered parts draw with a program and bring their own texture matrix.
    using PendingDraw = void (*)();
    void pend(PendingDraw draw) { pending_ = draw; }
    bool pending() const { return pending_ != nullptr; }
    void drawPending();

    // Everything unknown: the next call of each kind sets its state.
    void forget();
    // The rest state the part draws leave between them: no program and no attribute arrays,
    // unit 0 active with an identity texture matrix and texturing off, the vertex, colour and
    // texture coordinate arrays off, blend equation add.
    void settle();
    // A draw in a run leaves its clean-up owed; settleOwed() settles only when one is.
    void owe() { owed_ = running(); }
    void settleOwed();

    // glEnable / glDisable of GL_TEXTURE_2D (on unit 0), GL_BLEND, GL_ALPHA_TEST and
    // GL_STENCIL_TEST; any other capability goes straight through.
    void enable(unsigned cap, bool on);
    // glColorMask of all four channels alike.
    void colourMask(bool on);
    void stencilFunc(unsigned func, int ref, unsigned mask);
    void stencilOp(unsigned fail, unsigned depthFail, unsigned pass);
    // glEnableClientState / glDisableClientState of the vertex, colour and texture coordinate
    // arrays (the latter on client unit 0).
    void clientState(unsigned array, bool on);
    void clientActiveTexture(unsigned unit);
    void vertexPointer(int size, const void* pointer);
    void colorPointer(int size, const void* pointer);
    void texCoordPointer(int size, const void* pointer);

    // glUseProgramObjectARB; a program change first disables the attribute arrays enabled for
    // the one before.
    void useProgram(unsigned handle);
    bool programIs(unsigned handle) const { return running() && program_ == long(handle); }
    void attribArray(int location, const float* pointer);

    void blendFunc(unsigned src, unsigned dst) { blendFuncSeparate(src, dst, src, dst); }
    void blendFuncSeparate(unsigned src, unsigned dst, unsigned srcAlpha, unsigned dstAlpha);
    void blendEquation(unsigned mode) { blendEquationSeparate(mode, mode); }
    void blendEquationSeparate(unsigned rgb, unsigned alpha);

    // The texture calls below act on the active unit, as OpenGL's do. In a run the unit is
    // made active only when a call has to act on it; sync() makes it active now and sets
    // the combiner: before every draw and before code that does not go through the cache.
    void activeTexture(int unit);
    void sync();
    void bindTexture(unsigned name);
    // Minification and magnification filter, and s and t wrap, of the bound texture.
    void textureSampling(int filter, int wrap);
    // glTexEnvi / glTexEnvfv(GL_TEXTURE_ENV_COLOR); in a run, on unit 0, they take effect at
    // the next sync().
    void texEnv(unsigned pname, int value);
    void texEnvColour(const float colour[4]);
    // The texture matrix (the matrix mode is the model-view one afterwards): identity, then
    // translate (tx, ty), rotate by degrees about z, scale (sx, sy, 0), translate (-cx, -cy):
    // the uv animation of a part.
    void uvMatrix(float tx, float ty, float degrees, float sx, float sy, float cx, float cy);
    // Identity, then scale (sx, sy, 1).
    void scaleMatrix(float sx, float sy);
    void identityMatrix();

    // GL state calls made by the cache since the program started (for tests and benchmarks).
    uint64_t calls() const { return calls_; }

private:
    friend class KvGlDrawRun;
    enum Tri : int8_t { Unknown = -1, Off = 0, On = 1 };
    struct Matrix {
        bool known = false;
        float key[8] = {};
    };
    void setMatrix_(const float key[8]);
    // Before every call let through: what is gathered is drawn with the state it was
    // gathered under.
    void call_(int n = 1)
    {
        if (pending_)
            drawPending();
        calls_ += uint64_t(n);
    }
    // A call a pending draw does not depend on.
    void count_(int n = 1) { calls_ += uint64_t(n); }
    // Whether the array's pointer is to be set (and then counted); keep remembers it.
    bool pointerChanges_(int array, int size, const void* pointer, bool keep);
    bool unitKnown_() const { return wantedUnit_ >= 0 && wantedUnit_ < kUnits; }
    Tri* cap_(unsigned cap);

    int depth_ = 0;
    bool caching_ = true;
    bool owed_ = false;
    bool gathering_ = true;
    PendingDraw pending_ = nullptr;
    Tri colourMask_ = Unknown;
    bool stencilFuncKnown_ = false, stencilOpKnown_ = false;
    unsigned stencilFunc_[3] = {}, stencilOp_[3] = {};
    uint64_t calls_ = 0;
    Tri caps_[4] = {Unknown, Unknown, Unknown, Unknown};
    Tri arrays_[3] = {Unknown, Unknown, Unknown};
    int clientUnit_ = -1;
    const void* pointers_[3] = {};
    int pointerSizes_[3] = {};
    bool pointersKnown_[3] = {};
    long program_ = -1;
    // Attribute arrays enabled (or, after forget(), perhaps enabled) and their pointers.
    uint32_t attribArrays_ = 0;
    uint32_t attribMaybe_ = 0;
    const float* attribPointers_[32] = {};
    unsigned blend_[4] = {};
    bool blendKnown_ = false;
    unsigned equation_[2] = {};
    bool equationKnown_ = false;
    // The unit OpenGL has active, and the one the calls act on (made active when one does).
    int activeUnit_ = -1;
    int wantedUnit_ = -1;
    long textures_[kUnits] = {-1, -1, -1, -1, -1};
    Matrix matrices_[kUnits];
    // Sampling last set per texture name during this run: a handful of textures per frame.
    struct Sampling {
        unsigned name;
        int filter, wrap;
    };
    Sampling sampling_[16] = {};
    int samplingCount_ = 0;
    static constexpr int kEnvs = 16;
    // Unit 0's combiner, set at the next sync(): a part first sets replace and then its
    // combiner, and each change of the mode costs a revalidation at the draw.
    struct Env {
        unsigned name;
        int set, wanted;
        bool known, pending;
    };
    Env envs_[kEnvs] = {};
    int envCount_ = 0;
    float envColour_[4] = {}, envColourWanted_[4] = {};
    bool envColourKnown_ = false, envColourPending_ = false;
    bool envPending_ = false;
    void flushEnv_();
    // Before a combiner call that goes straight through.
    void passEnv_();
};

// The cache of the current thread's drawing.
KvGlStateCache& KvGlState();

// Opens a run for its lifetime; runs nest, and the outermost one settles the state at its end
// and stops caching.
class KvGlDrawRun {
public:
    KvGlDrawRun();
    ~KvGlDrawRun();
    KvGlDrawRun(const KvGlDrawRun&) = delete;
    KvGlDrawRun& operator=(const KvGlDrawRun&) = delete;

private:
    bool cached_;
};
