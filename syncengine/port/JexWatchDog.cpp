// The start counter and its timer.

#include "JexWatchDog.h"

#include <new>
#include <string>

#include "JexDwmOwnerOnly.h"
#include "JexDwmValueConversions.h"
#include "JexPortStrings.h"
#include "JexString.h"
#include "Qel/Base/ByteBuffer.h"
#include "jexclientengine.h"

namespace {
const Qel::Base::String kWatchDogPath(u"/Home/watchdog.dat");
constexpr long kDayMillis = 86400000L;
}  // namespace

JexWatchDog::JexWatchDog(jexclientengine* engine) : m_engine(engine) {}

JexWatchDog::~JexWatchDog() {}

JexResult JexWatchDog::initialize() {
  bool existed = Qel::Io::File::IsFileExist(kWatchDogPath);
  result r = m_file.Construct(kWatchDogPath, existed ? u"r+" : u"w+", true);
  if (r != E_SUCCESS) return qelResultToJexResult(r);
  dwm_setOwnerOnly(kWatchDogPath);
  m_timer.reset(new (std::nothrow) Qel::Base::Runtime::Timer());
  if (!m_timer) return JEX_E_OUT_OF_MEMORY;
  return qelResultToJexResult(m_timer->Construct(*this));
}

int JexWatchDog::getCount() {
  std::string text;
  char chunk[256];
  for (int n; (n = m_file.Read(chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
  size_t word = text.find("Count");
  if (word == std::string::npos) return 0;
  JexString rest(text.c_str() + word + 5, static_cast<int32_t>(text.size() - word - 5), JexStringEncoding::UTF8);
  rest.trim();
  return rest.getLength() > 0 ? dwm_wtoi(rest.c_str()) : 0;
}

JexResult JexWatchDog::setCount(int count) {
  std::string text = "Count " + std::to_string(count);
  // Emptied before it is written: a stop between the two steps leaves an
  // empty file, which counts as 0, never a count with digits left over from
  // the longer text before ("Count 12" written over by "Count 0" must not
  // read as 2, nor "Count 9" over "Count 10" as 90).
  result r = m_file.Truncate(0);
  if (r == E_SUCCESS) r = m_file.Seek(Qel::Io::FILESEEKPOSITION_BEGIN, 0);
  if (r == E_SUCCESS) r = m_file.Write(text.data(), static_cast<int>(text.size()));
  if (r == E_SUCCESS) r = m_file.Flush();
  return qelResultToJexResult(r);
}

JexResult JexWatchDog::setTimer(long ms) {
  if (!m_timer) return JEX_E_INVALID_STATE;
  return qelResultToJexResult(m_timer->Start(ms == 0 ? 1 : ms));
}

void JexWatchDog::OnTimerExpired(Qel::Base::Runtime::Timer&) {
  if (m_engine->isStarted())
    setCount(0);
  else if (!m_engine->Start())
    m_engine->Terminate();
}

long JexWatchDog::startDelayFor(int newCount) {
  if (newCount <= 3) return 0;
  long delay = 60000L;
  for (int i = 0; i < newCount - 3 && delay < kDayMillis; ++i) delay *= 2;
  return delay < kDayMillis ? delay : kDayMillis;
}
