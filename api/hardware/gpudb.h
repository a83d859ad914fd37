#pragma once
// The GPU-data submission: the report of the GPU-database settings (api/utils/data/gpudb_settings.h,
// api/hardware/gpudb_report.h), posted to the GPU-database service (api/hardware/gpudb_endpoint.h)
// over the engine's HTTP exchange, and the page that the service's answer names, opened.

namespace tdc {
class ComputeLayerPlugin;
class GpuMonitor;
}  // namespace tdc

namespace tdn {

// False when the submission does not start: an empty submit file name, a submit file name with a
// space or a control character, or a user agent with a control character (each traced as an
// error, nothing built or sent), and without a GPU monitor. True for every submission that started,
// a failed exchange included: the outcome is traced, the settings' score-page text and result
// message hold the service's answer, and the page of the outcome is opened. Submissions are
// serialised: one at a time.
bool gpudb_submit(tdc::GpuMonitor* gpu_monitor, tdc::ComputeLayerPlugin* opencl);

// The exchange: the submit id (above 0); 0 for a score-page answer or an answer without a number;
// -1 for no report, no host, no connection, no bracketed answer, an answer over 255 characters, a
// message answer, or a report too long for the request.
int gpudb_http_post();

}  // namespace tdn
