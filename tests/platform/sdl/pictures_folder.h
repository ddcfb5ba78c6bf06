// pictures_folder.h -- the user's Pictures folder set for a while, as each system sets it
#pragma once

#include <memory>
#include <string>

// Makes dir the user's Pictures folder for the object's life ("" for none), then puts back
// what was there: XDG_PICTURES_DIR (and, for none, a home without one) on Unix; the Pictures
// entry of the user's shell folders in the registry on Windows.
class PicturesFolder {
public:
    explicit PicturesFolder(const std::string& dir);
    ~PicturesFolder();
    PicturesFolder(const PicturesFolder&) = delete;
    PicturesFolder& operator=(const PicturesFolder&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
