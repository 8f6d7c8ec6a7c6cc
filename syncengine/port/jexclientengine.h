#pragma once
// The sync engine's service application: reads the debug settings, runs the
// watchdog's start counting and back-off, starts the engine (root logger,
// client context, first connection, start line and info file), reports
// battery and charging changes, and stops everything on termination. Made
// by the platform through CreateInstance; main thread only.

#include <memory>

#include "Qel/App/Service.h"
#include "Qel/System/IChargingEventListener.h"

class JexClientContext;
class JexWatchDog;

class jexclientengine : public Qel::App::Service, public Qel::System::IChargingEventListener {
 public:
  static Qel::App::Service* CreateInstance();
  jexclientengine();
  ~jexclientengine() override;

  bool OnAppInitializing(Qel::App::AppRegistry& appRegistry) override;
  bool OnAppTerminating(Qel::App::AppRegistry& appRegistry, bool urgentTermination = false) override;
  void OnLowMemory() override;
  void OnBatteryLevelChanged(Qel::App::BatteryLevel batteryLevel) override;
  void OnChargingStateChanged(bool charging) override;

  // Starts the engine; at once or from the watchdog's delayed start.
  // Starts the engine; false (logged) when it cannot: the service then ends.
  bool Start();
  bool isStarted() const { return m_started; }
  JexClientContext* getContext() const { return m_context; }
  JexWatchDog* getWatchDog() const { return m_watchDog.get(); }

 private:
  bool m_started;
  JexClientContext* m_context;
  std::unique_ptr<JexWatchDog> m_watchDog;
  bool m_charging;
};
