# Compresses one file with gzip, as manual pages are installed: cmake -DIN=page.1 -DOUT=page.1.gz -P gzip_file.cmake
cmake_minimum_required(VERSION 3.22)
file(ARCHIVE_CREATE OUTPUT "${OUT}" PATHS "${IN}" FORMAT raw COMPRESSION GZip)
