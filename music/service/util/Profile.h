#pragma once
// A small timing profiler: named profiles chained in the order they are
// built, each summing the milliseconds of its begun and ended sessions.
// The application builds only the root profile. Main thread only; profiles
// are never unlinked.

namespace Util {

class Profile {
public:
    explicit Profile(const char* name);
    virtual ~Profile();
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    void BeginSession();
    void EndSession();
    void Reset();
    // Resets this profile and the one built directly after it.
    void ResetAll();
    void Output();
    void OutputAll();
    // Seconds per begun session; 0 without sessions.
    float GetAverageTime() const;

    long long GetTotal() const { return total_; }
    long long GetMaximum() const { return maximum_; }
    long long GetMinimum() const { return minimum_; }
    unsigned int GetCount() const { return count_; }
    const char* GetName() const { return name_; }
    Profile* GetNext() const { return next_; }
    Profile* GetPrev() const { return prev_; }

    static Profile* ms_pPrevProfile;
    static Profile ms_RootProfile;

private:
    Profile* next_ = nullptr;
    Profile* prev_ = nullptr;
    long long start_ = 0;
    long long total_ = 0;
    long long maximum_ = 0;
    long long minimum_;
    unsigned int count_ = 0;
    char name_[256];
};

}  // namespace Util
