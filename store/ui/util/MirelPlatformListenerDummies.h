#pragma once
// Listeners that ignore every event: the platform's package and download UI
// managers need one to be constructed, and the view utilities use them for
// one query at a time.

#include "Qel/App/IDownloadUIEventListener.h"
#include "Qel/App/IPackageEventListener.h"

class MirelPackageEventListenerDummy : public Qel::App::IPackageEventListener {
public:
    void OnPackageInstallCompleted(const Qel::App::AppId&, Qel::App::PackageType, Qel::App::PackageErrorType) override {}
    void OnPackageInstalling(const Qel::App::AppId&, Qel::App::PackageType, int, int) override {}
};

class MirelDownloadUIEventListenerDummy : public Qel::App::IDownloadUIEventListener {
public:
    void OnDownloadUIStateChangeRequested(const Qel::App::AppId&, Qel::App::DownloadUIState) override {}
};
