package org.example.Pim;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

/**
 * Unpacks the game's files from the app package into a folder, where the library reads them as
 * plain files. It is done once per installed build of the app (the stamp says which) and whole or
 * not at all: the files are written beside the folder and only then take its place, so an unpack
 * that is cut short is made again on the next start and never taken for a finished one.
 */
final class AssetInstaller {
    /** The packaged files: folders are listed, files opened. */
    interface Source {
        /** The names in a folder ("" is the top); none for a file. */
        String[] list(String path) throws IOException;
        InputStream open(String path) throws IOException;
    }

    static final String STAMP_FILE = ".installed";

    private AssetInstaller() {}

    /**
     * Makes {@code target} hold the tree under {@code root} of the source as of {@code stamp} and
     * returns it. Throws when the files could not be written; a previous whole install then stays.
     */
    static File install(Source source, String root, File target, String stamp) throws IOException {
        if (stamp.equals(readStamp(target))) {
            return target;
        }
        File parent = target.getAbsoluteFile().getParentFile();
        File fresh = new File(parent, target.getName() + ".new");
        File old = new File(parent, target.getName() + ".old");
        deleteTree(fresh);
        deleteTree(old);
        if (!fresh.mkdirs()) {
            throw new IOException("cannot make " + fresh);
        }
        int copied = copyTree(source, root, fresh);
        if (copied == 0) {
            deleteTree(fresh);
            throw new IOException("the package holds no files under '" + root + "'");
        }
        writeStamp(fresh, stamp);
        if (target.exists() && !target.renameTo(old)) {
            deleteTree(fresh);
            throw new IOException("cannot move " + target + " aside");
        }
        if (!fresh.renameTo(target)) {
            throw new IOException("cannot move " + fresh + " to " + target);
        }
        deleteTree(old);
        return target;
    }

    private static int copyTree(Source source, String path, File into) throws IOException {
        int copied = 0;
        for (String name : source.list(path)) {
            String child = path.isEmpty() ? name : path + "/" + name;
            File file = new File(into, name);
            String[] below = source.list(child);
            if (below.length > 0) {
                if (!file.mkdir()) {
                    throw new IOException("cannot make " + file);
                }
                copied += copyTree(source, child, file);
            } else {
                copyFile(source, child, file);
                copied++;
            }
        }
        return copied;
    }

    private static void copyFile(Source source, String path, File to) throws IOException {
        byte[] buffer = new byte[64 * 1024];
        try (InputStream in = source.open(path); OutputStream out = new FileOutputStream(to)) {
            int count;
            while ((count = in.read(buffer)) > 0) {
                out.write(buffer, 0, count);
            }
        }
    }

    private static String readStamp(File folder) {
        File file = new File(folder, STAMP_FILE);
        if (!file.isFile()) {
            return null;
        }
        try (InputStream in = new FileInputStream(file)) {
            byte[] bytes = new byte[(int) Math.min(file.length(), 4096)];
            int length = 0;
            int count;
            while (length < bytes.length && (count = in.read(bytes, length, bytes.length - length)) > 0) {
                length += count;
            }
            return new String(bytes, 0, length, StandardCharsets.UTF_8);
        } catch (IOException e) {
            return null;
        }
    }

    private static void writeStamp(File folder, String stamp) throws IOException {
        try (OutputStream out = new FileOutputStream(new File(folder, STAMP_FILE))) {
            out.write(stamp.getBytes(StandardCharsets.UTF_8));
        }
    }

    private static void deleteTree(File file) {
        File[] children = file.listFiles();
        if (children != null) {
            for (File child : children) {
                deleteTree(child);
            }
        }
        file.delete();
    }
}
