#pragma once
// The "OptimizeProject" command's steps: the optimiser dialog on a copy of the stored
// options, on OK the run under the progress dialog, the log it produced and its result, and
// the options stored back.

class QWidget;

void KvOptimizeProject(QWidget* parent);
// Before the run (true) the part tree, the time line and playback let go of the current
// project; afterwards (false) the time line takes its animation back.
void KvOptimiserQuietEditor(bool quiet);
