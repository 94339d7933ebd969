#pragma once

class QTemporaryDir;

// What every fuzz target starts from, in its LLVMFuzzerInitialize: the
// offscreen application on the build's bundle (unless TAVRELO_BUNDLE names
// another), with a home folder of its own, in virtual time, so that deferred
// work (released cells and views, the ends of loads) runs when the target
// lets it, not on an event loop. The object file also tells AddressSanitizer
// to count memory errors only: Qt keeps singletons to the end of the process.
class FuzzApplication
{
public:
    // The home folder, which lasts as long as the process.
    static const QTemporaryDir &start(int *argc, char ***argv);
};
