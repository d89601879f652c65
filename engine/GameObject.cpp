/*
 * Carries activation, component hooks and destruction through a tree of objects. SetActive first
 * refreshes the cached flags of the whole subtree and then lets ApplyActivity run the hooks. The
 * enabledNotified flag of a component remembers that OnEnable has been reported, which keeps
 * OnEnable and OnDisable paired. DestroyTree runs the disabling pass on the linked tree, unlinks
 * it, marks it dead from the top down and leaves the freeing to the world.
 */
#include "engine/GameObject.h"

#include "engine/Behaviour.h"
#include "engine/Scene.h"
#include "engine/World.h"

#include <algorithm>

namespace Engine
{

GameObject::GameObject(World& world_, Scene& scene_, std::string name_)
    : world(&world_), scene(&scene_), name(std::move(name_)), life(std::make_shared<LifeToken>()), transform(*this)
{
}

GameObject::~GameObject() = default;

void GameObject::BehavioursChanged()
{
    for (const auto& c : components)
    {
        if (const Behaviour* behaviour = ComponentType::Cast<Behaviour>(c.get()))
        {
            behaviour->world->BehaviourChanged(*behaviour);
        }
    }
}

void GameObject::RefreshActivity()
{
    const Transform* parent = transform.Parent();
    // Reads the parent's cached flag, so a parent must be refreshed before its children, as the
    // recursion below does. Under an inactive parent a child with activeSelf true still gets
    // false.
    activeInHierarchy = activeSelf && life->alive && (parent == nullptr || parent->GetGameObject().activeInHierarchy);
    BehavioursChanged();
    for (Transform* child : transform.children)
    {
        child->GetGameObject().RefreshActivity();
    }
}

void GameObject::SetLayer(int value)
{
    if (value != layer)
    {
        layer = value;
        world->LayerChanged();
    }
}

void GameObject::SetActive(bool value)
{
    if (activeSelf == value || IsDestroyed())
    {
        return;
    }
    // Read before the refresh overwrites it. Under an inactive parent it is false before and
    // after, so the switch runs no hooks.
    const bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    RefreshActivity();
    HierarchyActivityChanged(wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    // Owner, transform and kind are set before Awaken, so that hooks can already use them. typeid
    // of the object, not of the pointer, gives its actual derived class.
    raw->gameObject = this;
    raw->transform = &transform;
    raw->kind = ComponentType::IdOf(typeid(*raw));
    components.push_back(std::move(component));
    if (ActiveInHierarchy())
    {
        world->Awaken(*raw);
    }
}

void GameObject::HierarchyActivityChanged(bool wasActive)
{
    const bool now = ActiveInHierarchy();
    if (now != wasActive)
    {
        ApplyActivity(now);
    }
}

void GameObject::ApplyActivity(bool active, bool destroying)
{
    // Components may add components or change the tree; walk by index over a fixed count.
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i)
    {
        // The vector owns components through pointers, so this reference stays valid when a hook
        // adds a component and the vector reallocates. The added one is awakened by Attach, not by
        // this loop.
        Component& c = *components[i];
        if (active)
        {
            world->Awaken(c);
        }
        else
        {
            if (c.enabledNotified)
            {
                // Cleared before the hook, so that a hook that disables or destroys this object
                // again does not get a second OnDisable.
                c.enabledNotified = false;
                c.OnDisable();
            }
            if (auto* behaviour = ComponentType::Cast<Behaviour>(&c))
            {
                behaviour->StopAllCoroutines();
            }
        }
        // During destruction ActiveInHierarchy is still true while `active` is false; without the
        // `destroying` test the walk would end after the first component.
        if (IsDestroyed() || (!destroying && ActiveInHierarchy() != active))
        {
            return; // a hook changed the tree under us; the later change applies itself
        }
    }
    for (int i = 0; i < transform.ChildCount(); ++i)
    {
        GameObject& child = transform.GetChild(i)->GetGameObject();
        // A child that is switched off itself was inactive before and stays so, and its subtree is
        // skipped with it.
        if (child.activeSelf)
        {
            child.ApplyActivity(active, destroying);
        }
    }
}

void GameObject::NotifyEnabledState(Component& component)
{
    if (!component.awoken || !ActiveInHierarchy())
    {
        return;
    }
    const bool wantEnabled = component.IsEnabledSelf();
    if (wantEnabled && !component.enabledNotified)
    {
        component.enabledNotified = true;
        component.OnEnable();
    }
    else if (!wantEnabled && component.enabledNotified)
    {
        component.enabledNotified = false;
        component.OnDisable();
    }
}

void GameObject::MoveToScene(Scene& target)
{
    scene = &target;
    for (Transform* child : transform.children)
    {
        child->GetGameObject().MoveToScene(target);
    }
}

GameObject* GameObject::FindChild(const std::string& path) const
{
    const size_t slash = path.find('/');
    // For "A/B/C" the head is "A" and "B/C" is looked up under that child. The first child with a
    // matching name decides: a later sibling of the same name is not tried when the rest is not
    // found.
    const std::string head = path.substr(0, slash);
    for (Transform* child : transform.children)
    {
        GameObject& go = child->GetGameObject();
        if (go.name == head)
        {
            return slash == std::string::npos ? &go : go.FindChild(path.substr(slash + 1));
        }
    }
    return nullptr;
}

void GameObject::DestroyTree()
{
    if (IsDestroyed())
    {
        return;
    }
    if (ActiveInHierarchy())
    {
        // Runs while the tree is still linked and alive, so OnDisable hooks can reach parents and
        // siblings.
        ApplyActivity(false, true);
    }
    if (IsDestroyed())
    {
        return; // an OnDisable destroyed us already
    }
    // Out of the hierarchy first, so nothing below can reach a half-destroyed tree.
    auto& siblings = transform.Siblings();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &transform), siblings.end());

    struct Local
    {
        static void MarkDead(GameObject& go)
        {
            // Set before OnDestroy runs, so a hook that destroys this object again finds
            // IsDestroyed true and returns at once.
            go.life->alive = false;
            go.activeInHierarchy = false;
            go.BehavioursChanged();
            for (auto& c : go.components)
            {
                // A routine started by a hook of the dying tree must not outlive its behaviour.
                if (auto* behaviour = ComponentType::Cast<Behaviour>(c.get()))
                {
                    behaviour->StopAllCoroutines();
                }
                if (c->awoken)
                {
                    c->OnDestroy();
                }
            }
            for (Transform* child : go.transform.children)
            {
                MarkDead(child->GetGameObject());
            }
        }
    };
    Local::MarkDead(*this);
    world->ScheduleFree();
}

} // namespace Engine
