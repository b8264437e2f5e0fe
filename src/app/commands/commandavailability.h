#pragma once
// Which commands the editor's state allows: the project-wide ones need an open project, the
// playback ones an animation outside set-up mode.

// The project-wide commands on or off for the editor's state; enable false switches them as
// with no project.
void KvUpdateCommandAvailability(bool enable);
