#include "flight/IgcSource.h"

#include "flight/IgcReader.h"
#include "flight/ReplaySource.h"
#include "flight/SourceFile.h"

std::unique_ptr<FlightSource> OpenIgcSource(const std::string& path, int speed,
                                            std::string* error) {
    std::string text;
    if (!ReadSourceFile(path, text, error)) return nullptr;
    IgcFlight flight = ReadIgcFlight(text);
    if (flight.fixes.empty()) {
        if (error) *error = path + ": no valid fix in the flight log";
        return nullptr;
    }
    std::vector<DeclaredPoint> task;
    for (const IgcFlight::Point& p : flight.task) task.push_back({p.name, p.position});
    return std::make_unique<ReplaySource>(SourceFileName(path), std::move(flight.fixes),
                                          flight.counts, speed, std::move(task));
}
