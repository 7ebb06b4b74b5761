#pragma once
// Registration of the advertising manager's component class, so scene files
// can name it. Called once at start-up, before any scene file is loaded.

namespace dd {
void RegisterAdsComponents();
}  // namespace dd
