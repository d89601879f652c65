#pragma once

#include "engine/SecondaryAdNetwork.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The second ad SDK under the test's control. The test says which placements are ready and
// whether a banner load fills; a show of a ready placement starts it (started is notified) and
// it stays on screen until the test ends it with FinishShow, while a show of a placement that is
// not ready finishes at once as failed. Every event is delivered on the thread that makes the
// fake send it; wrap the call in RunOnOtherThread to send it from elsewhere, as the real SDK does.
class FakeSecondaryAdNetwork : public Engine::SecondaryAdNetwork
{
  public:
    void SetReady(const std::string& placementId, bool ready);
    // Whether a banner load fills, at once (on until told otherwise).
    void SetBannerFills(bool fills);
    // The SDK has (or has dropped) a loaded banner of its own accord.
    void SetBannerLoaded(bool loaded);
    // The placement on screen ends with `result`.
    void FinishShow(ShowResult result);
    // Raw events, for what the scripted flow does not cover.
    void SendReady(const std::string& placementId);
    void SendStarted(const std::string& placementId);
    void SendFinished(const std::string& placementId, ShowResult result);
    void SendError(const std::string& message);

    bool IsInitialized() const;
    std::string GameId() const;
    bool TestMode() const;
    bool HasListener() const;
    // Every Show call in order, ready or not.
    std::vector<std::string> ShowCalls() const;
    int BannerLoadCount() const;
    bool IsBannerVisible() const;
    std::string BannerPlacement() const;
    BannerPosition GetBannerPosition() const;

    void Initialize(const std::string& gameId, bool testMode) override;
    void SetListener(Listener* listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void LoadBanner(const std::string& placementId) override;
    bool IsBannerLoaded() const override;
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;

  private:
    void Notify(const std::function<void(Listener&)>& call);

    // Guards the state; never held while a listener runs, so a listener may call back in.
    mutable std::mutex mutex;
    // Held while a listener runs, so SetListener waits for an event in flight.
    mutable std::recursive_mutex listenerMutex;
    Listener* listener = nullptr;
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    std::map<std::string, bool> ready;
    std::vector<std::string> showCalls;
    std::string onScreen;
    bool bannerFills = true;
    int bannerLoads = 0;
    bool bannerLoaded = false;
    bool bannerVisible = false;
    std::string bannerPlacement;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
};
