#pragma once
// Start-up pieces the simulator tools share.
class QCoreApplication;

namespace tavro::sim {

// Turns SIGTERM and SIGINT into a clean quit of `app`'s event loop, so that a journal the tool
// writes is complete when it is stopped. Does nothing where there are no such signals.
void quitOnSignals(QCoreApplication& app);

}  // namespace tavro::sim
