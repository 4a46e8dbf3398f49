/*
 * Switches the workspace's input off for an InputDisabled's lifetime; a null workspace makes it do
 * nothing.
 */
#include "core/Workspace.h"

Workspace::~Workspace() = default;

InputDisabled::InputDisabled(Workspace *workspace) : m_workspace(workspace)
{
    if (m_workspace)
        m_workspace->interact(false);
}

InputDisabled::~InputDisabled()
{
    if (m_workspace)
        m_workspace->interact(true);
}
