#pragma once
// The start-up and termination of the music store's service singletons, for
// the application class to call from its initialising and terminating
// handlers: the string table, picture cache, data manager, downloaded-files table, request
// manager (with its cache, queue and global settings) and the bought-track
// downloader, then the SIM's country check. Main thread only.

#include "Qel/Base/String.h"

class RequestManager;

class SonaraServices {
public:
    // Creates and configures the services. False when the store cannot run
    // here; the exit screen then shows the string-table text of
    // GetExitMessageKey(). A launch with the "search" argument passes its text.
    static bool Start(const Qel::Base::String& searchText = Qel::Base::String());
    static const Qel::Base::String& GetExitMessageKey();
    // Trims the cache folders and destroys the services in reverse order.
    static void Stop();
    // The request manager's cache, queue and global settings of the application.
    static void ConfigureRequests(RequestManager& manager);
};
