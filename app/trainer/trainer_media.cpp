/*
 * Turns media files into the trainer's row thumbnails, gallery tiles, fitted pictures and preview
 * animation. A request looks in its cache first, then in the set of decodes already under way, and
 * only then hands a job with copies of its inputs to the worker pool. The job yields a Finished
 * record holding QImages; take_in() files it under the same key on the GUI thread, where the
 * pixmaps are made. The preview has a single slot instead of a cache, so a generation number tells
 * a wanted result from a late one.
 */
#include "trainer/trainer_media.h"

#include "media/picture.h"
#include "model/settings.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zorodiv {

namespace {

// Decoding yields to the GUI thread when the machine is busy. Qt's LowPriority lowers a worker
// on Windows; on Linux it changes nothing, and the thread's own nice value does it instead.
void lower_this_thread_priority() {
#if defined(__linux__)
    // Pool threads run many jobs, so the flag is kept per thread and the system call is made once
    // for each worker.
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    // Linux keeps a nice value per thread, so passing the thread id lowers this worker alone and
    // leaves the GUI thread as it was. The result is ignored: on failure the worker just runs at
    // its old priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

// The pixel format a drawable pixmap holds, so that making one on the GUI thread is a move
// rather than a conversion; the workers convert.
QImage drawable_form(QImage image) {
    // A null image marks a failed decode and has to reach take_in() still null.
    if (image.isNull()) return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Only the frames are converted. Their number and order stay, so each delay still belongs to its
// frame.
MediaImages drawable_form(MediaImages images) {
    for (QImage& frame : images.frames) frame = drawable_form(std::move(frame));
    return images;
}

// Creates QPixmaps, which belong on the GUI thread, so take_in() calls this and the jobs do not.
// Empty images give an empty record, the form in which a failure is stored.
AnimatedMedia to_animated_media(MediaImages images) {
    AnimatedMedia media;
    media.frames.reserve(images.frames.size());
    for (QImage& frame : images.frames) media.frames.push_back(QPixmap::fromImage(std::move(frame)));
    media.delays = std::move(images.delays);
    return media;
}

// The first frame of a picture fitted into the box, not enlarged; null on failure.
QImage fitted_first_frame(const std::filesystem::path& path, QSize box) {
    const std::optional<QImage> first_frame = decode_picture(path);
    if (!first_frame) return {};
    const QSize size = fit_media_size(first_frame->size(), box);
    // A width or height of zero or less leaves nothing to draw and counts as a failure.
    if (size.isEmpty()) return {};
    // A picture that already has its final size is handed back unresampled, which saves time and
    // keeps it sharp.
    if (size == first_frame->size()) return *first_frame;
    return resize_picture(*first_frame, size.width(), size.height());
}

}  // namespace

// One decode's result on its way from a worker to the GUI thread.
struct TrainerMedia::Finished {
    enum class Kind { Cached, Thumb, Picture, Preview };
    // The kind decides which of the fields below are filled; take_in() reads only those.
    Kind kind = Kind::Cached;
    MediaKey media_key;          // Cached
    std::string thumb_name;      // Thumb
    PictureKey picture_key;      // Picture
    std::uint64_t generation{};  // Preview
    MediaImages images;          // Cached, Preview (empty on failure)
    QImage picture;              // Thumb, Picture (null on failure)
};

// The worker threads and the box their results wait in. Jobs hold the box, not the media
// object, so a job that outlives a collect never touches freed state.
class TrainerMedia::Workers {
public:
    // An ideal count of 8 gives 7 workers; a count of 1 gives max(1, 0), so there is still one.
    Workers() {
        // Leave a core to the GUI thread: one worker on a two-core machine.
        pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        pool_.setThreadPriority(QThread::LowPriority);
        // Idle threads never expire, so a worker keeps its lowered priority and later jobs need no
        // new thread.
        pool_.setExpiryTimeout(-1);
    }
    // Jobs still queued are dropped and running ones are waited for. Dropped jobs push no result,
    // so in_flight no longer adds up afterwards; clearing the pool this way suits only the end of
    // the object's life.
    ~Workers() {
        pool_.clear();
        pool_.waitForDone();
    }

    // Runs `decode` on a worker; its result waits for take().
    void run(std::function<Finished()> decode) {
        // Counted on the calling thread before the job can finish. The jobs never touch this
        // number, so it needs no lock here.
        ++box_->in_flight;
        pool_.start([box = box_, decode = std::move(decode)] {
            lower_this_thread_priority();
            // The decode runs outside the lock, so workers decode side by side and take() waits at
            // most for a short push.
            Finished finished = decode();
            const std::lock_guard lock(box->mutex);
            box->done.push_back(std::move(finished));
            // Set while the lock is held and after the push, so whoever sees the flag also finds
            // the result in the list.
            box->news.store(true, std::memory_order_release);
            box->changed.notify_all();
        });
    }

    std::vector<Finished> take() {
        std::vector<Finished> out;
        // The usual pass of the main loop ends here without taking the lock. A result pushed just
        // after this check is found by the next call.
        if (!box_->news.load(std::memory_order_acquire)) return out;
        const std::lock_guard lock(box_->mutex);
        // The swap empties the shared list in one step, so the lock is held briefly whatever the
        // number of results.
        out.swap(box_->done);
        // Cleared under the same lock as the push, so no result can slip in between the swap and
        // this store and go unnoticed.
        box_->news.store(false, std::memory_order_relaxed);
        // Keeps in_flight equal to the jobs still queued or running plus the results waiting in
        // the list, which wait() relies on.
        box_->in_flight -= out.size();
        return out;
    }

    void wait() {
        std::unique_lock lock(box_->mutex);
        // With three jobs handed out and two results in the list this sleeps; the third push wakes
        // it and 3 == 3 ends the wait. With nothing in flight it returns at once. The results stay
        // in the list for take().
        box_->changed.wait(lock, [&] { return box_->done.size() == box_->in_flight; });
    }

    std::size_t in_flight() const { return box_->in_flight; }

    // The preview generation that is still wanted; a job for an older one skips its decode.
    std::atomic<std::uint64_t>& wanted_preview() { return box_->wanted_preview; }

private:
    struct Box {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<Finished> done;
        std::atomic<bool> news{false};
        std::size_t in_flight = 0;  // handed out and not taken yet (GUI thread; read under mutex)
        std::atomic<std::uint64_t> wanted_preview{0};
    };
    std::shared_ptr<Box> box_ = std::make_shared<Box>();
    QThreadPool pool_;
};

TrainerMedia::TrainerMedia(std::filesystem::path media_dir, Clock clock)
    : media_dir_(std::move(media_dir)), clock_(std::move(clock)), workers_(std::make_unique<Workers>()) {}

// Defined here because destroying the unique_ptr needs the complete Workers type, which the header
// only declares.
TrainerMedia::~TrainerMedia() = default;

// Only joins the names and does not look at the disk; existing_media_path() does that.
std::optional<std::filesystem::path> TrainerMedia::trainer_media_path(
    const std::optional<std::string>& media_name) const {
    if (!media_name || media_name->empty()) {
        return std::nullopt;
    }
    return media_dir_ / utf8_path(*media_name);
}

std::optional<std::filesystem::path> TrainerMedia::existing_media_path(
    const std::optional<std::string>& media_name) const {
    auto path = trainer_media_path(media_name);
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing. A
    // directory of that name is refused as well.
    if (!path || !std::filesystem::is_regular_file(*path, error)) {
        return std::nullopt;
    }
    return path;
}

AnimatedMedia TrainerMedia::decode(const std::filesystem::path& path, QSize box, int min_delay_ms,
                                   MediaLayout layout) {
    // Counts attempts, so a decode that fails is included.
    ++decode_count_;
    return decode_animated_media(path, box, min_delay_ms, layout);
}

std::optional<QPixmap> TrainerMedia::move_thumb_image(const TrainerSelection& selection,
                                                      std::string_view move_name) {
    const std::optional<std::string> media = move_meta(selection, move_name).media;
    if (!media) {
        return std::nullopt;
    }
    // The name alone is the key because the thumbnail size is fixed; moves that share a file share
    // one pixmap. The cache comes before the disk, so a hit needs no file check.
    if (const auto found = preview_thumb_images_.find(*media); found != preview_thumb_images_.end()) {
        return found->second;
    }
    const auto path = existing_media_path(media);
    if (!path) {
        return std::nullopt;
    }
    ++decode_count_;
    const std::optional<QImage> first_frame = decode_picture(*path);
    if (!first_frame) {
        return std::nullopt;
    }
    const QSize size = fit_media_size(first_frame->size(), MOVE_THUMB_SIZE);
    const QImage fitted = resize_picture(*first_frame, size.width(), size.height());
    if (fitted.isNull()) {
        return std::nullopt;
    }
    return preview_thumb_images_.emplace(*media, to_pixmap(fitted)).first->second;
}

const AnimatedMedia& TrainerMedia::cached_media(std::string place, const std::string& media_name,
                                                const std::filesystem::path& path, QSize box,
                                                MediaLayout layout) {
    // The place belongs to the key because rows are composed and gallery tiles only fitted: the
    // same file at the same size gives different frames.
    MediaKey key{std::move(place), media_name, box.width(), box.height()};
    if (const auto found = preview_media_cache_.find(key); found != preview_media_cache_.end()) {
        return found->second;
    }
    // A failure is stored as an empty record too, so the file is not decoded again.
    AnimatedMedia media = decode(path, box, ROW_MEDIA_MIN_DELAY_MS, layout);
    // A std::map never moves its elements, so the returned reference survives later insertions.
    return preview_media_cache_.emplace(std::move(key), std::move(media)).first->second;
}

const AnimatedMedia* TrainerMedia::animated_row_media(const TrainerSelection& selection,
                                                      std::string_view move_name, QSize size) {
    const std::optional<std::string> media = move_meta(selection, move_name).media;
    const auto path = existing_media_path(media);
    if (!path) {
        return nullptr;
    }
    // Dereferencing the name is fine here, since a path exists only for a name that is present.
    // The pointer can lead to an empty record after a failed decode, so callers check for frames
    // as well as for null.
    return &cached_media("row", *media, *path, size, MediaLayout::Composed);
}

const AnimatedMedia* TrainerMedia::gallery_media(const std::string& media_name, QSize box) {
    const auto path = existing_media_path(media_name);
    if (!path) {
        return nullptr;
    }
    return &cached_media("gallery", media_name, *path, box, MediaLayout::Fitted);
}

void TrainerMedia::ensure_preview_media(const TrainerSelection& selection, std::optional<QSize> target_size) {
    const QSize size = target_size.value_or(DEFAULT_PREVIEW_MEDIA_SIZE);
    std::optional<std::string> media = current_move_meta(selection).media;
    PreviewMediaKey key{selection.game, selection.move, std::move(media), size.width(), size.height()};
    // With no key loaded the optional is empty and equals no key, so the first call always loads.
    if (preview_media_key_ == key) {
        return;
    }
    preview_media_key_ = std::move(key);
    preview_media_ = {};
    playback_.reset_preview_playback();
    ++preview_generation_;  // a decode still running for an earlier key is dropped
    preview_loading_ = false;
    // A failed decode leaves both lists empty; the key stays, so it is not retried until the
    // move, media or size changes.
    if (const auto path = existing_media_path(preview_media_key_->media)) {
        preview_media_ = decode(*path, size, PREVIEW_MIN_DELAY_MS, MediaLayout::Composed);
    }
}

void TrainerMedia::reset_preview_playback() {
    playback_.reset_preview_playback();
}

void TrainerMedia::play_preview_once() {
    // While the preview is still loading the frame count passed here is 0.
    playback_.play_preview_once(preview_media_.frames.size(), clock_());
}

void TrainerMedia::advance_preview_playback() {
    // Without frames there are no delays to step through, as while a decode is running.
    if (preview_media_.empty()) {
        return;
    }
    playback_.advance(preview_media_.delays, clock_());
}

void TrainerMedia::clear_preview_media() {
    preview_media_key_.reset();
    preview_media_ = {};
    // The raised number matches no job handed out so far. With a job of generation 4 queued, the
    // wanted value becomes 5: the job skips its decode, and a result already on its way is dropped
    // by take_in().
    workers_->wanted_preview().store(++preview_generation_);
    preview_loading_ = false;
}

// ---------------------------------------------------------------------------------------------
// Lookups that never wait

AnimationLookup TrainerMedia::request_cached_media(std::string place, const std::string& media_name,
                                                   QSize box, MediaLayout layout) {
    // The disk is asked before the cache, so a file that has been removed answers None even when
    // its frames are cached.
    const auto path = existing_media_path(media_name);
    if (!path) return {};
    MediaKey key{std::move(place), media_name, box.width(), box.height()};
    if (const auto found = preview_media_cache_.find(key); found != preview_media_cache_.end()) {
        // An empty record is a remembered failure: answer None and start no new job.
        if (found->second.empty()) return {};
        return {MediaState::Ready, &found->second};
    }
    // The insert succeeds only for the first request of a key. Repeated requests, say one per
    // drawing, fall through to Loading without starting a second job.
    if (media_loading_.insert(key).second) {
        ++decode_count_;
        workers_->run([key, path = *path, box, layout] {
            Finished finished;
            finished.kind = Finished::Kind::Cached;
            finished.media_key = key;
            finished.images = drawable_form(decode_media_images(path, box, ROW_MEDIA_MIN_DELAY_MS, layout));
            return finished;
        });
    }
    return {MediaState::Loading, nullptr};
}

AnimationLookup TrainerMedia::request_row_media(const TrainerSelection& selection, std::string_view move_name,
                                                QSize size) {
    const std::optional<std::string> media = move_meta(selection, move_name).media;
    if (!media) return {};
    // Place and layout match animated_row_media(), so each form finds the records the other has
    // stored.
    return request_cached_media("row", *media, size, MediaLayout::Composed);
}

AnimationLookup TrainerMedia::request_gallery_media(const std::string& media_name, QSize box) {
    return request_cached_media("gallery", media_name, box, MediaLayout::Fitted);
}

PictureLookup TrainerMedia::request_move_thumb(const TrainerSelection& selection,
                                               std::string_view move_name) {
    const std::optional<std::string> media = move_meta(selection, move_name).media;
    if (!media) return {};
    if (const auto found = preview_thumb_images_.find(*media); found != preview_thumb_images_.end()) {
        return {MediaState::Ready, &found->second};
    }
    // Checked before the disk, so polling a running decode costs only a set lookup.
    if (thumbs_loading_.contains(*media)) return {MediaState::Loading, nullptr};
    const auto path = existing_media_path(media);
    if (!path) return {};
    // Marked only once a job is certain to follow. A name marked without a job would answer
    // Loading for good, since only take_in() removes the mark.
    thumbs_loading_.insert(*media);
    ++decode_count_;
    workers_->run([name = *media, path = *path] {
        Finished finished;
        finished.kind = Finished::Kind::Thumb;
        finished.thumb_name = name;
        finished.picture = drawable_form(fitted_first_frame(path, MOVE_THUMB_SIZE));
        return finished;
    });
    return {MediaState::Loading, nullptr};
}

PictureLookup TrainerMedia::request_fitted_picture(const std::filesystem::path& path, QSize box) {
    PictureKey key{path, box.width(), box.height()};
    if (const auto found = fitted_pictures_.find(key); found != fitted_pictures_.end()) {
        // The null pixmap stands for an earlier failure. It stays for this path and box, so a file
        // that becomes readable later is not picked up.
        if (found->second.isNull()) return {};
        return {MediaState::Ready, &found->second};
    }
    if (!pictures_loading_.insert(key).second) return {MediaState::Loading, nullptr};
    ++decode_count_;
    workers_->run([key, path, box] {
        Finished finished;
        finished.kind = Finished::Kind::Picture;
        finished.picture_key = key;
        finished.picture = drawable_form(fitted_first_frame(path, box));
        return finished;
    });
    return {MediaState::Loading, nullptr};
}

void TrainerMedia::request_preview_media(const TrainerSelection& selection,
                                         std::optional<QSize> target_size) {
    const QSize size = target_size.value_or(DEFAULT_PREVIEW_MEDIA_SIZE);
    std::optional<std::string> media = current_move_meta(selection).media;
    PreviewMediaKey key{selection.game, selection.move, std::move(media), size.width(), size.height()};
    // The same key returns early whether its frames are loaded, still loading or failed, so this
    // can be called on every pass.
    if (preview_media_key_ == key) return;
    preview_media_key_ = std::move(key);
    preview_media_ = {};
    playback_.reset_preview_playback();
    const std::uint64_t generation = ++preview_generation_;
    // Stored before the job starts, so the job finds its own number wanted, and stored even when
    // there is no file, so older jobs stop being wanted. When the selection runs quickly through
    // generations 1, 2 and 3 while the only worker is busy with 1, job 2 skips its decode, job 3
    // decodes, and results 1 and 2 are dropped.
    workers_->wanted_preview().store(generation);
    const auto path = existing_media_path(preview_media_key_->media);
    preview_loading_ = path.has_value();
    if (!path) return;
    ++decode_count_;
    // The reference points into the shared box, which the wrapper made by run() holds until the
    // job is over. A skipped job still returns a record, so the count of jobs in flight adds up.
    workers_->run([path = *path, size, generation, &wanted = workers_->wanted_preview()] {
        Finished finished;
        finished.kind = Finished::Kind::Preview;
        finished.generation = generation;
        // Skipped when the user has moved on before the worker got to it.
        if (wanted.load() == generation) {
            finished.images =
                drawable_form(decode_media_images(path, size, PREVIEW_MIN_DELAY_MS, MediaLayout::Composed));
        }
        return finished;
    });
}

bool TrainerMedia::collect_finished_media() {
    std::vector<Finished> finished = workers_->take();
    for (Finished& one : finished) take_in(std::move(one));
    // The records are moved from but still in the vector, so this tells whether anything arrived,
    // even if it was only a dropped preview.
    return !finished.empty();
}

void TrainerMedia::take_in(Finished finished) {
    switch (finished.kind) {
        case Finished::Kind::Cached:
            // The loading mark goes and the record arrives in one call, so no request can see the
            // key in neither place. If a waiting lookup has filled the entry meanwhile,
            // try_emplace keeps that one, and pointers already given out stay valid.
            media_loading_.erase(finished.media_key);
            // A failure is stored as an empty record, so the file is not decoded again.
            preview_media_cache_.try_emplace(finished.media_key,
                                             to_animated_media(std::move(finished.images)));
            break;
        case Finished::Kind::Thumb:
            // A failure only removes the mark and stores nothing, which lets the next request
            // start a new job.
            thumbs_loading_.erase(finished.thumb_name);
            if (!finished.picture.isNull()) {
                preview_thumb_images_.try_emplace(finished.thumb_name,
                                                  QPixmap::fromImage(std::move(finished.picture)));
            }
            break;
        case Finished::Kind::Picture:
            pictures_loading_.erase(finished.picture_key);
            fitted_pictures_.try_emplace(
                finished.picture_key,
                finished.picture.isNull() ? QPixmap() : QPixmap::fromImage(std::move(finished.picture)));
            break;
        case Finished::Kind::Preview:
            // Frames of a replaced key are never shown.
            if (finished.generation != preview_generation_) break;
            preview_loading_ = false;
            // A failed decode leaves no frames with loading switched off, so it reads as nothing
            // to show.
            preview_media_ = to_animated_media(std::move(finished.images));
            break;
    }
}

std::size_t TrainerMedia::media_in_flight() const {
    return workers_->in_flight();
}

void TrainerMedia::wait_for_media() {
    workers_->wait();
}

const QPixmap* TrainerMedia::preview_frame() const {
    if (preview_media_.empty()) {
        return nullptr;
    }
    // The empty case has returned above, so size() - 1 cannot wrap around. The pointer leads into
    // the current frame list and ends with it: a new key, a collected preview or
    // clear_preview_media() replaces that list.
    return &preview_media_.frames[std::min(playback_.frame_index(), preview_media_.frames.size() - 1)];
}

}  // namespace zorodiv
