/*
 * Holds the placement and banner state that a test scripts, and passes events to the listener.
 * Show either puts a ready placement on screen and reports it started, or reports it failed at
 * once; FinishShow later ends the one on screen. Banner calls change state without sending events.
 * As events go out through Notify, which runs the listener under listenerMutex, the state lock is
 * released first.
 */
#include "tests/support/FakeSecondaryAdNetwork.h"

void FakeSecondaryAdNetwork::SetReady(const std::string& placementId, bool isReady)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Only the answer of IsReady and Show changes; a test that wants the listener told must also
    // call SendReady.
    ready[placementId] = isReady;
}

void FakeSecondaryAdNetwork::SetBannerFills(bool fills)
{
    std::lock_guard<std::mutex> lock(mutex);
    bannerFills = fills;
}

void FakeSecondaryAdNetwork::SetBannerLoaded(bool loaded)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Visibility is separate, so dropping the banner here does not hide one that is already
    // showing.
    bannerLoaded = loaded;
}

void FakeSecondaryAdNetwork::FinishShow(ShowResult result)
{
    std::string finished;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The swap empties the screen before the event goes out, so the listener can show another
        // placement from its callback and a repeated FinishShow sends nothing.
        finished.swap(onScreen);
    }
    if (!finished.empty())
    {
        SendFinished(finished, result);
    }
}

void FakeSecondaryAdNetwork::SendReady(const std::string& placementId)
{
    Notify([&](Listener& l) { l.OnPlacementReady(placementId); });
}

void FakeSecondaryAdNetwork::SendStarted(const std::string& placementId)
{
    Notify([&](Listener& l) { l.OnPlacementStarted(placementId); });
}

void FakeSecondaryAdNetwork::SendFinished(const std::string& placementId, ShowResult result)
{
    // Sending this event directly leaves the placement on screen as it was; FinishShow is the call
    // that clears it.
    Notify([&](Listener& l) { l.OnPlacementFinished(placementId, result); });
}

void FakeSecondaryAdNetwork::SendError(const std::string& message)
{
    Notify([&](Listener& l) { l.OnError(message); });
}

bool FakeSecondaryAdNetwork::IsInitialized() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return initialized;
}

std::string FakeSecondaryAdNetwork::GameId() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return gameId;
}

bool FakeSecondaryAdNetwork::TestMode() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return testMode;
}

bool FakeSecondaryAdNetwork::HasListener() const
{
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    return listener != nullptr;
}

std::vector<std::string> FakeSecondaryAdNetwork::ShowCalls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // The list is returned as a copy, so it can be read after the lock is gone while further shows
    // are added.
    return showCalls;
}

int FakeSecondaryAdNetwork::BannerLoadCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return bannerLoads;
}

bool FakeSecondaryAdNetwork::IsBannerVisible() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return bannerVisible;
}

std::string FakeSecondaryAdNetwork::BannerPlacement() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return bannerPlacement;
}

Engine::SecondaryAdNetwork::BannerPosition FakeSecondaryAdNetwork::GetBannerPosition() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return bannerPosition;
}

void FakeSecondaryAdNetwork::Initialize(const std::string& id, bool test)
{
    std::lock_guard<std::mutex> lock(mutex);
    initialized = true;
    gameId = id;
    testMode = test;
}

void FakeSecondaryAdNetwork::SetListener(Listener* newListener)
{
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    listener = newListener;
}

bool FakeSecondaryAdNetwork::IsReady(const std::string& placementId) const
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = ready.find(placementId);
    return it != ready.end() && it->second;
}

void FakeSecondaryAdNetwork::Show(const std::string& placementId)
{
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        showCalls.push_back(placementId);
        auto it = ready.find(placementId);
        // Only one placement can be on screen. If A is showing and B is ready, Show(B) fails at
        // once and A stays. Showing does not use up readiness, so A can be shown again after
        // FinishShow.
        started = it != ready.end() && it->second && onScreen.empty();
        if (started)
        {
            onScreen = placementId;
        }
    }
    // The listener is called outside the state lock, because it may call IsReady or Show in reply.
    if (started)
    {
        SendStarted(placementId);
    }
    else
    {
        SendFinished(placementId, ShowResult::Failed);
    }
}

void FakeSecondaryAdNetwork::LoadBanner(const std::string& placementId)
{
    std::lock_guard<std::mutex> lock(mutex);
    ++bannerLoads;
    bannerPlacement = placementId;
    // A load that does not fill keeps a banner that was loaded before: with bannerFills false,
    // true stays true and false stays false.
    bannerLoaded = bannerLoaded || bannerFills;
}

bool FakeSecondaryAdNetwork::IsBannerLoaded() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return bannerLoaded;
}

void FakeSecondaryAdNetwork::SetBannerPosition(BannerPosition position)
{
    std::lock_guard<std::mutex> lock(mutex);
    bannerPosition = position;
}

void FakeSecondaryAdNetwork::ShowBanner(const std::string& placementId)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Without a loaded banner the call is ignored, and the placement from the last load stays
    // recorded.
    if (bannerLoaded)
    {
        bannerVisible = true;
        bannerPlacement = placementId;
    }
}

void FakeSecondaryAdNetwork::HideBanner(bool destroy)
{
    std::lock_guard<std::mutex> lock(mutex);
    bannerVisible = false;
    // A plain hide keeps the banner loaded, so ShowBanner can bring it back; after a destroy it
    // must be loaded again first.
    if (destroy)
    {
        bannerLoaded = false;
    }
}

void FakeSecondaryAdNetwork::Notify(const std::function<void(Listener&)>& call)
{
    // The mutex is recursive because a callback may trigger another event on the same thread, as
    // Show does.
    std::lock_guard<std::recursive_mutex> lock(listenerMutex);
    if (listener != nullptr)
    {
        call(*listener);
    }
}
