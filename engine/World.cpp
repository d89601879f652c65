/*
 * Runs one game frame by frame: it owns the objects, switches scenes, and decides when components
 * wake, start, update and go away. Objects built inside a build bracket queue their components,
 * and the outermost EndBuild wakes them once the whole scene or prefab stands. A woken behaviour
 * is then carried by its slot: state flags send it to StartPending, then to UpdateAll on each
 * frame it stays active. Destruction comes in two stages, first hooks and detaching, then
 * FreeDestroyed at the end of Step releases memory and closes gaps, so pointers and slot numbers
 * hold during the frame.
 */
#include "engine/World.h"

#include "engine/AudioBackend.h"
#include "engine/Behaviour.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/SilentAudioBackend.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

namespace Engine
{

namespace
{
thread_local World* currentWorld = nullptr;
} // namespace

// The previous world is noted before this one takes its place, so the destructor can hand the
// thread back to it. At least one load frame is kept because the progress sum divides by that
// number. The unnamed first scene means there is an active scene to create objects in before
// anything is loaded.
World::World(WorldOptions options)
    : previous(currentWorld), random(options.seed), routines(time), screenWidth(options.screenWidth),
      screenHeight(options.screenHeight), asyncLoadFrames(std::max(1, options.asyncLoadFrames))
{
    currentWorld = this;
    events = std::make_unique<EventSystem>(*this);
    loadedScene = std::make_unique<Scene>("");
    activeScene = loadedScene.get();
}

World::~World()
{
    // Everything goes while this world is still current, so hooks can reach it.
    World* const outer = currentWorld;
    currentWorld = this;
    // The roots are copied so that hooks may change the scenes' lists during the walk. The objects
    // themselves stay allocated until the clear below, so the copied pointers hold.
    std::vector<Transform*> roots = activeScene->roots;
    roots.insert(roots.end(), persistentScene.roots.begin(), persistentScene.roots.end());
    for (Transform* root : roots)
    {
        root->GetGameObject().DestroyTree();
    }
    objects.clear();
    // If this world was current, the one before it takes over; if another was current, that one
    // stays so.
    currentWorld = outer == this ? previous : outer;
}

World& World::Current()
{
    // A precondition, checked in debug builds only: callers that may run without a world ask
    // HasCurrent first.
    assert(currentWorld != nullptr && "no world is running");
    return *currentWorld;
}

bool World::HasCurrent() { return currentWorld != nullptr; }

World::CurrentScope::CurrentScope(World* world) : outer(currentWorld) { currentWorld = world; }

World::CurrentScope::~CurrentScope() { currentWorld = outer; }

AudioBackend& World::Audio() { return audioBackend != nullptr ? *audioBackend : silentAudio; }

void World::SetScreenSize(int width, int height)
{
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

// A child joins its parent's scene, which may be the persistent one; only an object without a
// parent goes to the active scene and its list of roots.
GameObject* World::CreateGameObject(const std::string& name, Transform* parent)
{
    Scene& scene = parent != nullptr ? parent->GetGameObject().GetScene() : *activeScene;
    objects.push_back(std::make_unique<GameObject>(*this, scene, name));
    GameObject* object = objects.back().get();
    if (parent != nullptr)
    {
        // The links are set directly, without SetParent: a new transform has no kept world values
        // to forget.
        object->transform.parent = parent;
        parent->children.push_back(&object->transform);
        object->activeInHierarchy = parent->GetGameObject().activeInHierarchy;
    }
    else
    {
        scene.roots.push_back(&object->transform);
    }
    return object;
}

// The position and rotation are world values even under a parent, and are set before the prefab is
// built, so Awake already finds the object in place. Inside a scene builder the depth only falls
// from 2 to 1 here, so the components wait for the whole scene; outside one they have woken by the
// time this returns.
GameObject* World::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               Transform* parent)
{
    BeginBuild();
    GameObject* root = CreateGameObject(prefab.Name(), parent);
    root->GetTransform().SetPosition(position);
    root->GetTransform().SetRotation(rotation);
    prefab.Build(*root);
    EndBuild();
    return root;
}

void World::EndBuild()
{
    if (--buildDepth > 0)
    {
        return;
    }
    // Wake in the order the components were added; Awake may add more, which wake at once.
    std::vector<Component*> pending;
    // The queue is emptied first, so an Awake that builds something itself fills a fresh queue and
    // does not disturb this walk.
    pending.swap(pendingAwake);
    for (Component* c : pending)
    {
        // Components on inactive objects are passed over here and stay unawoken.
        if (c->gameObject->ActiveInHierarchy())
        {
            Awaken(*c);
        }
    }
}

void World::Awaken(Component& component)
{
    if (buildDepth > 0)
    {
        pendingAwake.push_back(&component);
        return;
    }
    if (!component.awoken)
    {
        // Set before Awake is called, so that a nested call for the same component cannot run
        // Awake twice.
        component.awoken = true;
        if (const Behaviour* behaviour = ComponentType::Cast<Behaviour>(&component))
        {
            behaviour->world->BehaviourChanged(*behaviour);
        }
        component.Awake();
    }
    GameObject& object = *component.gameObject;
    // Asked after Awake, which may have destroyed or deactivated the object or disabled the
    // component. The enabledNotified flag keeps OnEnable from running again for a component
    // already told.
    if (!object.IsDestroyed() && object.ActiveInHierarchy() && component.IsEnabledSelf() && !component.enabledNotified)
    {
        component.enabledNotified = true;
        component.OnEnable();
    }
}

void World::Destroy(GameObject* object)
{
    if (object != nullptr && !object->IsDestroyed())
    {
        pendingDestroy.push_back(object->SelfRef());
    }
}

void World::DestroyImmediate(GameObject* object)
{
    if (object != nullptr)
    {
        object->DestroyTree();
    }
}

// Children and objects already persistent are left alone. Taking the root off its old scene's list
// is what spares it, since SwapScene destroys just the roots on the active scene's list.
void World::DontDestroyOnLoad(GameObject* object)
{
    if (object == nullptr || object->transform.parent != nullptr || &object->GetScene() == &persistentScene)
    {
        return;
    }
    auto& roots = object->scene->roots;
    roots.erase(std::remove(roots.begin(), roots.end(), &object->transform), roots.end());
    persistentScene.roots.push_back(&object->transform);
    object->MoveToScene(persistentScene);
}

std::size_t World::ObjectCount() const
{
    // Destroyed objects stay in the list until the frame's end, so the list's size would count too
    // many.
    std::size_t n = 0;
    for (const auto& object : objects)
    {
        n += object->IsDestroyed() ? 0 : 1;
    }
    return n;
}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders[name] = std::move(builder); }

bool World::HasScene(const std::string& name) const { return sceneBuilders.count(name) != 0; }

// Only the latest name asked for before the next frame counts, and an empty name is no request at
// all.
void World::LoadScene(const std::string& name) { requestedScene = name; }

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name)
{
    asyncScene = name;
    asyncOperation = std::make_shared<AsyncOperation>();
    return asyncOperation;
}

void World::LoadSceneNow(const std::string& name) { SwapScene(name); }

// A name without a builder leaves an empty active scene. The new scene becomes active before its
// builder runs, so the objects it creates without a parent land there.
void World::SwapScene(const std::string& name)
{
    std::vector<Transform*> roots = activeScene->roots;
    for (Transform* root : roots)
    {
        root->GetGameObject().DestroyTree();
    }
    loadedScene = std::make_unique<Scene>(name);
    activeScene = loadedScene.get();
    auto builder = sceneBuilders.find(name);
    if (builder != sceneBuilders.end())
    {
        BeginBuild();
        builder->second(*this);
        EndBuild();
    }
}

void World::ProcessSceneRequests()
{
    if (!requestedScene.empty())
    {
        // Cleared before the swap, so a LoadScene made by the builder or an Awake is kept for the
        // next frame. A direct load also drops a background load under way.
        const std::string name = std::exchange(requestedScene, std::string());
        if (asyncOperation)
        {
            asyncOperation.reset();
            asyncScene.clear();
        }
        SwapScene(name);
        return;
    }
    if (asyncOperation)
    {
        AsyncOperation& op = *asyncOperation;
        ++op.framesWaited;
        // With 8 load frames the first gives 0.1125 and the eighth 0.9; the last step to 1 comes
        // only once the new scene has been built.
        op.progress = std::min(0.9f, 0.9f * static_cast<float>(op.framesWaited) / static_cast<float>(asyncLoadFrames));
        if (op.framesWaited >= asyncLoadFrames)
        {
            // Moved out first, so a background load begun while the scene is being built is not
            // lost when this one finishes.
            std::shared_ptr<AsyncOperation> finished = std::move(asyncOperation);
            const std::string name = std::exchange(asyncScene, std::string());
            SwapScene(name);
            finished->progress = 1.0f;
            finished->done = true;
        }
    }
}

void World::RegisterBehaviour(Behaviour& behaviour)
{
    behaviour.updateSlot = behaviours.size();
    behaviours.push_back(&behaviour);
    behaviourStates.push_back(0);
    // Rounded up to whole words: 64 behaviours need one word, 65 need two.
    updatingWords.resize((behaviours.size() + 63) / 64, 0);
}

void World::UnregisterBehaviour(Behaviour& behaviour)
{
    if (behaviour.updateSlot < behaviours.size() && behaviours[behaviour.updateSlot] == &behaviour)
    {
        // The slot is emptied, not removed, because a loop over the slots may be under way and
        // other behaviours' slot numbers must hold. FreeDestroyed closes the gap.
        behaviours[behaviour.updateSlot] = nullptr;
        SetBehaviourState(behaviour.updateSlot, 0);
        behavioursHaveGaps = true;
    }
}

void World::BehaviourChanged(const Behaviour& behaviour)
{
    if (behaviour.updateSlot < behaviours.size() && behaviours[behaviour.updateSlot] == &behaviour)
    {
        const bool running = behaviour.IsActiveAndEnabled();
        SetBehaviourState(
            behaviour.updateSlot,
            static_cast<unsigned char>((behaviour.awoken && !behaviour.started && running ? DueToStart : 0) |
                                       (behaviour.started && running && !behaviour.hasNoUpdate ? Updating : 0)));
    }
}

void World::SetBehaviourState(size_t slot, unsigned char state)
{
    // The old flag leaves the count before the new one enters, so setting the same state twice
    // changes nothing.
    dueToStart -= (behaviourStates[slot] & DueToStart) != 0 ? 1 : 0;
    dueToStart += (state & DueToStart) != 0 ? 1 : 0;
    behaviourStates[slot] = state;
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    std::uint64_t& word = updatingWords[slot / 64];
    word = (state & Updating) != 0 ? word | bit : word & ~bit;
}

void World::StartPending()
{
    // Behaviours registered by a Start lie beyond this count and wait for the next frame. The walk
    // ends as soon as none is due.
    const size_t count = behaviours.size();
    for (size_t i = 0; i < count && dueToStart > 0; ++i)
    {
        if ((behaviourStates[i] & DueToStart) == 0)
        {
            continue;
        }
        Behaviour* b = behaviours[i];
        if (b != nullptr && !b->started && b->awoken && b->IsActiveAndEnabled())
        {
            // Marked before Start runs, so the behaviour is flagged as updating and gets its first
            // Update in this same frame.
            b->started = true;
            BehaviourChanged(*b);
            b->Start();
        }
    }
}

void World::UpdateAll()
{
    // In slot order, and each flag is read just before its slot is reached, as a plain walk over
    // the slots would: an Update that wakes or puts to sleep a later behaviour is seen this frame.
    const size_t count = behaviours.size();
    for (size_t first = 0; first < count; first += 64)
    {
        const size_t w = first / 64;
        std::uint64_t bits = updatingWords[w];
        while (bits != 0)
        {
            const int bit = std::countr_zero(bits);
            const size_t i = first + static_cast<size_t>(bit);
            // Bits past the count belong to behaviours registered during this loop; their first
            // turn comes in a later frame.
            if (i >= count)
            {
                break;
            }
            // The flag is exact, so a behaviour marked as updating is started, enabled and active.
            Behaviour* b = behaviours[i];
            assert(b != nullptr && b->started && b->IsActiveAndEnabled());
            b->Update();
            // The word is read afresh after each Update, keeping only later slots: after bit 5,
            // bits 6 to 63 remain. Bit 63 is handled apart because shifting a 64-bit value by 64
            // is undefined.
            bits = bit == 63 ? 0 : updatingWords[w] & (~std::uint64_t{0} << (bit + 1));
        }
    }
}

void World::Step(float realStep)
{
    time.Advance(realStep);
    input.Sample();
    events->Process();
    ProcessSceneRequests();
    StartPending();
    UpdateAll();
    routines.ResumeTimed();
    if (frameDrawer)
    {
        frameDrawer();
    }
    // Runs after drawing but before the queued destructions, so routines can still reach objects
    // doomed in this frame.
    routines.ResumeEndOfFrame();
    for (Ref<GameObject>& doomed : pendingDestroy)
    {
        DestroyImmediate(doomed.Get());
    }
    pendingDestroy.clear();
    settingsTime += static_cast<double>(realStep);
    settings.Tick(settingsTime);
    FreeDestroyed();
}

void World::StepHeld(float realStep)
{
    settingsTime += static_cast<double>(realStep);
    settings.Tick(settingsTime);
}

void World::FreeDestroyed()
{
    if (freePending)
    {
        freePending = false;
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [](const std::unique_ptr<GameObject>& o) { return o->IsDestroyed(); }),
                      objects.end());
    }
    if (behavioursHaveGaps)
    {
        behavioursHaveGaps = false;
        size_t out = 0;
        for (size_t i = 0; i < behaviours.size(); ++i)
        {
            if (Behaviour* b = behaviours[i])
            {
                // Later behaviours move down in order: with slot 1 empty, slot 2 becomes 1.
                // Emptied slots had state 0, so the count of those due to start needs no
                // correction.
                b->updateSlot = out;
                behaviourStates[out] = behaviourStates[i];
                behaviours[out++] = b;
            }
        }
        behaviours.resize(out);
        behaviourStates.resize(out);
        updatingWords.assign((out + 63) / 64, 0);
        for (size_t i = 0; i < out; ++i)
        {
            updatingWords[i / 64] |= (behaviourStates[i] & Updating) != 0 ? std::uint64_t{1} << (i % 64) : 0;
        }
    }
}

} // namespace Engine
