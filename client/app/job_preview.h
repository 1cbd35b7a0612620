#pragma once
// The job preview picture of character select and create: each job's animation from
// "data/interface/heros/", loaded when its job is first asked for and drawn at the left of
// the screen.

constexpr int kPreviewJobCount = 26;
extern const char* const kJobPreviewFiles[kPreviewJobCount];
// The job whose animation is loaded, and the job whose load failed last (-1 none).
extern int s_previewJob;
extern int s_previewFailedJob;

void drawJobPreview(int job);

void resetJobPreview();
