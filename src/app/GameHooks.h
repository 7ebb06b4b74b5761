#pragma once
// Connects the game's own pieces to a run: the ad network chosen with --ads
// (and its once-a-frame clock), the autoplay of --autoplay and the level
// controller's figures for --summary. Call once, before GameApp::Run.
#include "app/CommandLine.h"

namespace dd {

struct AppHooks;

void InstallGameHooks(const AppOptions& options, AppHooks& hooks);

}  // namespace dd
