import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Checks the app's dex against libpim.so's contract with its host, both ways:
 * every native method of the renderer class has its export in the library, with the parameter
 * types the library's C++ declares, and every export of the renderer's natives has its native
 * method; every static method the library looks up on the host activity class (name and JNI
 * signature, as its C++ asks for them) is in the dex, static, with that signature.
 *
 * Usage: java ContractCheck.java DEXDUMP_TXT DYNSYMS_TXT SETTINGS_H ENTRY_POINTS_H HOST_REQUESTS_CPP
 * (dexdump's listing of the APK, readelf --dyn-syms -W of libpim.so, the library's generated
 * settings header, app/HostEntryPoints.h and native/HostRequests.cpp).
 */
public final class ContractCheck {
    private static final int ACC_STATIC = 0x0008;
    private static final int ACC_NATIVE = 0x0100;

    private record Method(String name, String type, int access) {}

    private static final List<String> faults = new ArrayList<>();

    public static void main(String[] args) throws IOException {
        if (args.length != 5) {
            System.err.println("usage: ContractCheck DEXDUMP DYNSYMS SETTINGS_H ENTRY_POINTS_H HOST_REQUESTS_CPP");
            System.exit(2);
        }
        Map<String, List<Method>> dex = readDex(read(args[0]));
        Set<String> exports = readExports(read(args[1]));
        String settings = read(args[2]);
        String renderer = define(settings, "PIM_RENDERER_CLASS");
        String activity = define(settings, "PIM_HOST_ACTIVITY_CLASS");

        int natives = checkNatives(dex.getOrDefault(renderer, List.of()), renderer, exports, read(args[3]));
        int requests = checkRequests(dex.getOrDefault(activity, List.of()), activity, exports, read(args[4]));
        if (!dex.containsKey(renderer)) {
            faults.add("the dex has no class " + renderer);
        }
        if (!dex.containsKey(activity)) {
            faults.add("the dex has no class " + activity);
        }
        for (String fault : faults) {
            System.out.println("contract: " + fault);
        }
        System.out.println("contract: " + natives + " natives of " + renderer + ", " + requests
                + " host methods of " + activity + ": " + (faults.isEmpty() ? "all match" : faults.size() + " faults"));
        System.exit(faults.isEmpty() ? 0 : 1);
    }

    private static String read(String path) throws IOException {
        return Files.readString(Path.of(path), StandardCharsets.UTF_8);
    }

    private static String define(String header, String name) {
        Matcher m = Pattern.compile("#define\\s+" + name + "\\s+\"([^\"]+)\"").matcher(header);
        if (!m.find()) {
            throw new IllegalStateException("no " + name + " in the settings header");
        }
        return m.group(1);
    }

    /** Class path ("org/example/Pim/PimActivity") to its methods, from dexdump's listing. */
    static Map<String, List<Method>> readDex(String listing) {
        Map<String, List<Method>> classes = new HashMap<>();
        Pattern descriptor = Pattern.compile("^\\s*Class descriptor\\s*:\\s*'L(.+);'");
        Pattern field = Pattern.compile("^\\s*(name|type|access)\\s*:\\s*(.*)$");
        List<Method> methods = null;
        boolean inMethods = false;
        String name = null;
        String type = null;
        for (String line : listing.split("\n")) {
            Matcher m = descriptor.matcher(line);
            if (m.find()) {
                methods = classes.computeIfAbsent(m.group(1), k -> new ArrayList<>());
                inMethods = false;
                continue;
            }
            String trimmed = line.trim();
            if (trimmed.startsWith("Direct methods") || trimmed.startsWith("Virtual methods")) {
                inMethods = true;
                continue;
            }
            if (trimmed.startsWith("Static fields") || trimmed.startsWith("Instance fields")) {
                inMethods = false;
                continue;
            }
            if (methods == null || !inMethods) {
                continue;
            }
            m = field.matcher(line);
            if (!m.find()) {
                continue;
            }
            String value = m.group(2).trim();
            switch (m.group(1)) {
            case "name" -> name = unquote(value);
            case "type" -> type = unquote(value);
            case "access" -> {
                int access = Integer.decode(value.split("\\s+")[0]);
                if (name != null && type != null) {
                    methods.add(new Method(name, type, access));
                }
                name = null;
                type = null;
            }
            default -> {}
            }
        }
        return classes;
    }

    private static String unquote(String value) {
        return value.startsWith("'") && value.endsWith("'") ? value.substring(1, value.length() - 1) : value;
    }

    /** The defined functions of readelf's dynamic symbol table. */
    static Set<String> readExports(String table) {
        Set<String> names = new TreeSet<>();
        for (String line : table.split("\n")) {
            String[] f = line.trim().split("\\s+");
            // Num: Value Size Type Bind Vis Ndx Name
            if (f.length >= 8 && f[3].equals("FUNC") && f[4].equals("GLOBAL") && !f[6].equals("UND")) {
                names.add(f[7].replaceAll("@.*$", ""));
            }
        }
        return names;
    }

    /** JNI's short name of a native method. */
    static String jniName(String classPath, String method) {
        return "Java_" + escape(classPath).replace('/', '_') + "_" + escape(method);
    }

    private static String escape(String part) {
        StringBuilder out = new StringBuilder();
        for (char c : part.toCharArray()) {
            if (c == '_') {
                out.append("_1");
            } else if (c == ';') {
                out.append("_2");
            } else if (c == '[') {
                out.append("_3");
            } else if (c < 128) {
                out.append(c);
            } else {
                out.append(String.format("_0%04x", (int) c));
            }
        }
        return out.toString();
    }

    private static final Map<String, String> JNI_TYPES = Map.of("void", "V", "jboolean", "Z", "jint", "I",
            "jfloat", "F", "jlong", "J", "jstring", "Ljava/lang/String;", "jintArray", "[I", "jfloatArray", "[F",
            "jshortArray", "[S");

    /** Each renderer native the library declares, with the JNI signature its C++ parameters make. */
    static Map<String, String> declaredNatives(String header) {
        Map<String, String> natives = new LinkedHashMap<>();
        Matcher m = Pattern.compile("JNIEXPORT\\s+(\\w+)\\s+JNICALL\\s+RENDERER_NATIVE\\((\\w+)\\)\\s*\\(([^)]*)\\)")
                .matcher(header);
        while (m.find()) {
            String[] params = m.group(3).split(",");
            StringBuilder signature = new StringBuilder("(");
            for (int i = 2; i < params.length; i++) { // after JNIEnv* and the renderer object
                signature.append(jniType(params[i].trim().split("\\s+")[0]));
            }
            natives.put(m.group(2), signature.append(')').append(jniType(m.group(1))).toString());
        }
        return natives;
    }

    private static String jniType(String cType) {
        String type = JNI_TYPES.get(cType);
        if (type == null) {
            throw new IllegalStateException("no JNI type for " + cType);
        }
        return type;
    }

    private static int checkNatives(List<Method> methods, String renderer, Set<String> exports, String header) {
        Map<String, String> declared = declaredNatives(header);
        if (declared.isEmpty()) {
            faults.add("no renderer natives found in the library's declarations");
        }
        Set<String> seen = new TreeSet<>();
        int natives = 0;
        for (Method method : methods) {
            if ((method.access() & ACC_NATIVE) == 0) {
                continue;
            }
            natives++;
            String symbol = jniName(renderer, method.name());
            seen.add(symbol);
            if ((method.access() & ACC_STATIC) != 0) {
                faults.add("native " + method.name() + " is static; the library's takes the renderer object");
            }
            if (!exports.contains(symbol)) {
                faults.add("native " + method.name() + method.type() + " has no export " + symbol + " in libpim.so");
            } else if (!method.type().equals(declared.get(method.name()))) {
                faults.add("native " + method.name() + " is " + method.type() + " in the dex, "
                        + declared.get(method.name()) + " in the library");
            }
        }
        String prefix = jniName(renderer, "");
        for (String export : exports) {
            if (export.startsWith(prefix) && !seen.contains(export)) {
                faults.add("libpim.so exports " + export + ", which no native method of the dex declares");
            }
        }
        return natives;
    }

    private static int checkRequests(List<Method> methods, String activity, Set<String> exports, String source) {
        Map<String, String> constants = new HashMap<>();
        Matcher c = Pattern.compile("constexpr\\s+const\\s+char\\s*\\*\\s*(\\w+)\\s*=\\s*\"([^\"]*)\"").matcher(source);
        while (c.find()) {
            constants.put(c.group(1), c.group(2));
        }
        Matcher r = Pattern.compile("\\bsend\\(\\s*\"(\\w+)\"\\s*,\\s*(\\w+|\"[^\"]*\")").matcher(source);
        int requests = 0;
        while (r.find()) {
            requests++;
            String name = r.group(1);
            String signature = r.group(2).startsWith("\"") ? unquote(r.group(2).replace('"', '\''))
                                                            : constants.get(r.group(2));
            if (signature == null) {
                faults.add("cannot tell the signature the library uses for " + name);
                continue;
            }
            Method found = null;
            for (Method method : methods) {
                if (method.name().equals(name) && method.type().equals(signature)) {
                    found = method;
                }
            }
            if (found == null) {
                faults.add("the library calls " + name + signature + ", which " + activity + " lacks");
            } else if ((found.access() & ACC_STATIC) == 0) {
                faults.add(name + signature + " is not static");
            }
        }
        // Every request function the library exports must have been seen here.
        long exported = exports.stream().filter(e -> e.endsWith("JNI") && !e.equals("JNI_OnLoad")).count();
        if (requests == 0 || requests != exported) {
            faults.add("found " + requests + " host lookups in the library's source for " + exported
                    + " exported request functions");
        }
        return requests;
    }
}
