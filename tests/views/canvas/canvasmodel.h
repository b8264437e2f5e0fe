#pragma once
// The fixture pack current in the editor, its walk animation played by the playback
// controller (evaluated on the CPU), and one canvas core registered as the current one.

#include "../../edit/controllers/currentpack.h"

#include "playback/animecontroller.h"
#include "playback/state/animestate.h"
#include "playback/state/partstate.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"

#include <gtest/gtest.h>

namespace canvastest {

struct PlayedPack {
    PlayedPack()
    {
        if (!pack.loaded)
            return;
        pack.select("walk", nullptr);
        animation = pack.pack->anime("walk");
        controller = KvAnimeController::instance();
        controller->change(animation);
        controller->update();
    }
    ~PlayedPack()
    {
        controller->change(nullptr);
        KvAnimeController::destroy();
    }
    PlayedPack(const PlayedPack&) = delete;
    PlayedPack& operator=(const PlayedPack&) = delete;

    KvPart* part(const char* name) const { return pack.part(name); }
    KvPartState* state(const char* name) const
    {
        return controller->animeState()->partState(part(name));
    }

    edittest::EditScope scope;
    edittest::CurrentPack pack;
    KvAnimation* animation = nullptr;
    KvAnimeController* controller = nullptr;
};

// A core made current for the scope, as the canvas panel keeps its own.
struct CurrentCore {
    CurrentCore()
    {
        core.initialize();
        LayoutCoreHolder::getInstance()->add(&core, true);
    }
    ~CurrentCore()
    {
        core.destroy();
        LayoutCoreHolder::getInstance()->remove(&core);
    }
    CurrentCore(const CurrentCore&) = delete;
    CurrentCore& operator=(const CurrentCore&) = delete;
    LayoutCore core;
};

} // namespace canvastest
