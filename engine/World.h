#pragma once

#include "engine/AsyncOperation.h"
#include "engine/ColliderLayers.h"
#include "engine/Input.h"
#include "engine/PlatformServices.h"
#include "engine/Quaternion.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Registry.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/SilentAudioBackend.h"
#include "engine/StoredSettings.h"
#include "engine/TimeState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class Behaviour;
class Camera;
class Collider;
class Component;
class GameObject;
class Renderer;
class ParticleSystem;
class AudioSource;
class AudioBackend;
class Canvas;
class EventSystem;
class Transform;
class Prefab;

struct WorldOptions
{
    std::uint64_t seed = 1;
    int screenWidth = 540;
    int screenHeight = 960;
    // How many frames a background scene load takes, so the loading screen is seen.
    int asyncLoadFrames = 8;
};

// One running game: its objects and scenes, clocks, random draws, pointer, routines, stored
// settings, the registries that physics and drawing read, and the platform services. Static
// facades (Time, Random, Input, SceneManager) read the current world, which is the most
// recently created one that is still alive on the calling thread: the game's managers and
// events are kept per thread too, so worlds on different threads never meet.
class World
{
  public:
    using SceneBuilder = std::function<void(World&)>;
    using FrameDrawer = std::function<void()>;

    explicit World(WorldOptions options = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    static World& Current();
    static bool HasCurrent();

    // Makes `world` (or none) the current world until the scope ends, then puts the one before
    // back. A second world, such as the ads drawn over the game, is built and stepped inside
    // one, so the game's world stays the current one everywhere else:
    //
    //     { World::CurrentScope keep(World::HasCurrent() ? &World::Current() : nullptr);
    //       overlay = std::make_unique<World>(options); }
    //     { World::CurrentScope use(overlay.get()); overlay->Step(step); }
    class CurrentScope
    {
      public:
        explicit CurrentScope(World* world);
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;
        ~CurrentScope();

      private:
        World* outer;
    };

    // Objects.
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Destroys the object and its children at the end of the frame.
    void Destroy(GameObject* object);
    // Destroys at once: hooks run now and references read empty from now on.
    void DestroyImmediate(GameObject* object);
    // The object (a root) moves to the scene that is never unloaded.
    void DontDestroyOnLoad(GameObject* object);
    std::size_t ObjectCount() const;

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Replaces the active scene at the start of the next frame.
    void LoadScene(const std::string& name);
    // Loads in the background; the scene replaces the active one when the operation is done.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Replaces the active scene now (start-up and tests).
    void LoadSceneNow(const std::string& name);
    Scene& ActiveScene() { return *activeScene; }
    Scene& PersistentScene() { return persistentScene; }

    // One frame: input, scene changes, Start, Update, routines, drawing, end-of-frame routines.
    void Step(float realStep);
    // A frame in which the game stands still (a full-screen ad holds it): nothing of the game
    // runs and its clocks stay where they are, but the stored settings' batch goes on counting,
    // so a change made just before the ad still reaches the disk while the ad is up.
    void StepHeld(float realStep);
    void SetFrameDrawer(FrameDrawer drawer) { frameDrawer = std::move(drawer); }

    TimeState& GetTime() { return time; }
    RandomState& GetRandom() { return random; }
    InputState& GetInput() { return input; }
    RoutineScheduler& Routines() { return routines; }
    StoredSettings& Settings() { return settings; }
    PlatformServices& Services() { return services; }
    AudioBackend& Audio();
    void SetAudioBackend(AudioBackend* backend) { audioBackend = backend; }

    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    void SetScreenSize(int width, int height);

    Registry<Collider>& Colliders() { return colliders; }
    // The colliders on one layer (0..31), in creation order.
    const std::vector<Collider*>& CollidersOnLayer(int layer)
    {
        return colliderLayers.OnLayer(layer, colliders, layersVersion);
    }
    // Called when an object changes its layer.
    void LayerChanged() { ++layersVersion; }
    Registry<Renderer>& Renderers() { return renderers; }
    Registry<Camera>& Cameras() { return cameras; }
    Registry<ParticleSystem>& ParticleSystems() { return particleSystems; }
    Registry<AudioSource>& AudioSources() { return audioSources; }
    Registry<Canvas>& Canvases() { return canvases; }
    // Routes the pointer to the user interface in frame step 1.
    EventSystem& Events() { return *events; }
    const std::vector<Behaviour*>& Behaviours() const { return behaviours; }

    // Used by components and objects.
    void RegisterBehaviour(Behaviour& behaviour);
    void UnregisterBehaviour(Behaviour& behaviour);
    // Called whenever a behaviour wakes, starts, is enabled or disabled, or its object's
    // activity in the hierarchy changes.
    void BehaviourChanged(const Behaviour& behaviour);
    void Awaken(Component& component);
    void ScheduleFree() { freePending = true; }
    bool IsBuilding() const { return buildDepth > 0; }

  private:
    void BeginBuild() { ++buildDepth; }
    void EndBuild();
    void ProcessSceneRequests();
    void SwapScene(const std::string& name);
    void StartPending();
    void UpdateAll();
    void FreeDestroyed();

    World* previous;
    TimeState time;
    RandomState random;
    InputState input;
    RoutineScheduler routines;
    StoredSettings settings;
    // The clock of the settings' batch: real time, but also running while the game is held.
    double settingsTime = 0.0;
    PlatformServices services;
    AudioBackend* audioBackend = nullptr;
    // What a world without a device plays on: its own, so no two worlds share one.
    SilentAudioBackend silentAudio;
    int screenWidth;
    int screenHeight;
    int asyncLoadFrames;

    Registry<Collider> colliders;
    ColliderLayers colliderLayers;
    std::uint64_t layersVersion = 0;
    Registry<Renderer> renderers;
    Registry<Camera> cameras;
    Registry<ParticleSystem> particleSystems;
    Registry<AudioSource> audioSources;
    Registry<Canvas> canvases;
    std::unique_ptr<EventSystem> events;
    std::vector<Behaviour*> behaviours;
    // What each behaviour is due for, by its slot in `behaviours`: the frame's loops skip the
    // many pooled behaviours that are asleep without looking at them. Kept exact: worked out
    // again whenever a behaviour wakes, starts, is enabled or disabled or its object's activity
    // changes (debug builds check it at every Update).
    enum BehaviourState : unsigned char
    {
        DueToStart = 1, // awoken, not started, enabled and active in the hierarchy
        Updating = 2,   // started, enabled, active in the hierarchy and with an Update of its own
    };
    std::vector<unsigned char> behaviourStates;
    // The Updating flags again, 64 slots a word, so that the frame's Update loop goes from one
    // updating behaviour straight to the next.
    std::vector<std::uint64_t> updatingWords;
    // How many slots are DueToStart; most frames none is.
    size_t dueToStart = 0;
    void SetBehaviourState(size_t slot, unsigned char state);
    bool behavioursHaveGaps = false;

    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Ref<GameObject>> pendingDestroy;
    bool freePending = false;
    int buildDepth = 0;
    std::vector<Component*> pendingAwake;

    Scene persistentScene{"DontDestroyOnLoad"};
    std::unique_ptr<Scene> loadedScene;
    Scene* activeScene = nullptr;
    std::map<std::string, SceneBuilder> sceneBuilders;
    std::string requestedScene;
    std::string asyncScene;
    std::shared_ptr<AsyncOperation> asyncOperation;
    FrameDrawer frameDrawer;
};

} // namespace Engine
