package com.brindlewaxen.tavrin;

import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import com.brindlewaxen.tavrin.util.NativeClass;
import java.io.IOException;
import java.lang.reflect.Array;
import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Proxy;
import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Enumeration;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;

/**
 * Calls every native method of the Java layer, on live and on closed receivers,
 * with null, zero, negative, extreme and NaN arguments and arrays that are too
 * short; interface arguments also get an implementation in Java alone. Nothing may
 * crash the VM, every native must be bound and called, and the only exception a
 * native may leave is the VM's OutOfMemoryError for a size it cannot allocate. New
 * classes in the jar are picked up by themselves.
 */
class NativeRobustnessTest {
  /** Natives that block by contract, with the reason they are not called here. */
  private static final Map<String, String> BLOCKING = new HashMap<String, String>();

  /** Native calls made so far. */
  private static int sCalls;

  /** Random combinations per method, on top of the column-wise calls. */
  private static final int RANDOM_CALLS = 24;

  @BeforeAll
  static void load() {
    System.loadLibrary("tavrincore");
  }

  @TestFactory
  Stream<DynamicTest> everyNative() throws IOException {
    List<DynamicTest> tests = new ArrayList<DynamicTest>();
    List<Class<?>> classes = jarClasses();
    assertFalse(classes.isEmpty(), "no classes found in the jar");
    for (Class<?> cls : classes) {
      for (final Method method : cls.getDeclaredMethods()) {
        if (!Modifier.isNative(method.getModifiers())) {
          continue;
        }
        final String key = cls.getName() + "#" + method.getName();
        if (BLOCKING.containsKey(key)) {
          continue;
        }
        final List<Class<?>> all = classes;
        tests.add(DynamicTest.dynamicTest(key + describe(method), () -> exercise(method, all)));
      }
    }
    return tests.stream();
  }

  private static String describe(Method method) {
    return Arrays.toString(method.getParameterTypes());
  }

  private static void exercise(Method method, List<Class<?>> classes) throws Exception {
    method.setAccessible(true);
    boolean isStatic = Modifier.isStatic(method.getModifiers());
    Class<?>[] types = method.getParameterTypes();
    List<Object> receivers = new ArrayList<Object>();
    List<NativeClass> made = new ArrayList<NativeClass>();
    if (isStatic) {
      receivers.add(null);
    } else {
      Class<?> owner = method.getDeclaringClass();
      Object live = newInstance(owner, classes);
      if (live != null) {
        receivers.add(live);
      }
      NativeClass closed = NativeClass.class.isAssignableFrom(owner) ? closedPeer(owner, classes)
                                                                     : null;
      if (closed != null) {
        receivers.add(closed);
      }
      for (Object receiver : receivers) {
        if (receiver instanceof NativeClass) {
          made.add((NativeClass) receiver);
        }
      }
    }
    int before = sCalls;
    try {
      if (types.length == 1 && types[0] == long.class && method.getName().equals("free")) {
        // An address is only ever given back by its owner: free what alloc gave.
        call(method, null, new Object[] {0L});
        for (long address : allocatedAddresses(classes)) {
          call(method, null, new Object[] {address});
        }
        return;
      }
      Random random = new Random(method.toString().hashCode());
      for (Object receiver : receivers) {
        for (int column = 0; column < 8; ++column) {
          Object[] args = new Object[types.length];
          for (int i = 0; i < types.length; ++i) {
            List<Object> values = candidates(types[i], classes, made);
            args[i] = values.get(column % values.size());
          }
          callAndRelease(method, receiver, args);
        }
        for (int n = 0; n < RANDOM_CALLS && types.length > 0; ++n) {
          Object[] args = new Object[types.length];
          for (int i = 0; i < types.length; ++i) {
            List<Object> values = candidates(types[i], classes, made);
            args[i] = values.get(random.nextInt(values.size()));
          }
          callAndRelease(method, receiver, args);
        }
      }
    } finally {
      for (NativeClass peer : made) {
        peer.close();
      }
    }
    assertTrue(sCalls > before, method + " was never called: no receiver could be made");
  }

  /** Calls; a static alloc's new object is freed again so that nothing leaks. */
  private static void callAndRelease(Method method, Object receiver, Object[] args)
      throws Exception {
    Object result = call(method, receiver, args);
    if (method.getName().equals("alloc") && result instanceof Long) {
      Method free = NativeClass.class.getDeclaredMethod("free", long.class);
      free.setAccessible(true);
      free.invoke(null, result);
    }
    if (result instanceof NativeClass) {
      ((NativeClass) result).close();
    }
  }

  private static Object call(Method method, Object receiver, Object[] args) throws Exception {
    ++sCalls;
    try {
      return method.invoke(receiver, args);
    } catch (InvocationTargetException e) {
      Throwable cause = e.getCause();
      if (cause instanceof UnsatisfiedLinkError) {
        fail("not bound: " + method, cause);
      }
      if (!(cause instanceof OutOfMemoryError)) {
        fail(method + " with " + Arrays.deepToString(args) + " threw " + cause, cause);
      }
      return null;
    }
  }

  /** Addresses of new native objects, one per class with a static alloc. */
  private static List<Long> allocatedAddresses(List<Class<?>> classes) throws Exception {
    List<Long> addresses = new ArrayList<Long>();
    for (Class<?> cls : classes) {
      Long address = alloc(cls);
      if (address != null) {
        addresses.add(address);
      }
    }
    return addresses;
  }

  private static List<Object> candidates(Class<?> type, List<Class<?>> classes,
      List<NativeClass> made) throws Exception {
    if (type == int.class) {
      return list(0, -1, Integer.MIN_VALUE, Integer.MAX_VALUE, 1, 3, 16, 2);
    }
    if (type == long.class) {
      return list(0L);
    }
    if (type == float.class) {
      return list(0f, Float.NaN, -1f, Float.MAX_VALUE, Float.POSITIVE_INFINITY, 1f, -0f, 1e-30f);
    }
    if (type == double.class) {
      return list(0d, Double.NaN, -1d, Double.MAX_VALUE, Double.NEGATIVE_INFINITY, 1d);
    }
    if (type == boolean.class) {
      return list(false, true);
    }
    if (type == short.class) {
      return list((short) 0, (short) -1, Short.MIN_VALUE, Short.MAX_VALUE);
    }
    if (type == byte.class) {
      return list((byte) 0, (byte) -1, Byte.MIN_VALUE, Byte.MAX_VALUE);
    }
    if (type == char.class) {
      return list((char) 0, Character.MAX_VALUE);
    }
    if (type.isArray()) {
      Class<?> element = type.getComponentType();
      return list(null, Array.newInstance(element, 0),
          Array.newInstance(element, 1),
          Array.newInstance(element, 3),
          Array.newInstance(element, 64));
    }
    if (type == String.class) {
      return list(null, "", "x", "\u00e9\u0000z");
    }
    if (type == ByteBuffer.class) {
      return list(null, ByteBuffer.allocate(16), ByteBuffer.allocateDirect(0),
          ByteBuffer.allocateDirect(64));
    }
    List<Object> values = new ArrayList<Object>();
    values.add(null);
    if (type.isInterface()) {
      values.add(proxy(type));
    }
    Object live = newInstance(type, classes);
    if (live != null) {
      values.add(live);
    }
    if (NativeClass.class.isAssignableFrom(type) || type.isInterface()) {
      NativeClass closed = closedPeer(type, classes);
      if (closed != null) {
        values.add(closed);
      }
    }
    for (Object value : values) {
      if (value instanceof NativeClass) {
        made.add((NativeClass) value);
      }
    }
    return values;
  }

  /** type and the jar's classes that can stand for it, the concrete ones only. */
  private static List<Class<?>> concrete(Class<?> type, List<Class<?>> classes) {
    List<Class<?>> found = new ArrayList<Class<?>>();
    found.add(type);
    found.addAll(classes);
    found.removeIf(cls -> !type.isAssignableFrom(cls) || cls.isInterface()
        || Modifier.isAbstract(cls.getModifiers()));
    return found;
  }

  /**
   * A live object of type or of a concrete subclass: from its constructor with the fewest
   * plain arguments, where a peer's (J)V constructor takes what the class's own static
   * alloc() gives. Null when none can be made.
   */
  private static Object newInstance(Class<?> type, List<Class<?>> classes) throws Exception {
    for (Class<?> cls : concrete(type, classes)) {
      Constructor<?>[] constructors = cls.getDeclaredConstructors();
      Arrays.sort(constructors, (a, b) -> a.getParameterCount() - b.getParameterCount());
      for (Constructor<?> constructor : constructors) {
        Class<?>[] parameters = constructor.getParameterTypes();
        boolean wraps = NativeClass.class.isAssignableFrom(cls) && parameters.length == 1
            && parameters[0] == long.class;
        Object[] args = new Object[parameters.length];
        boolean plain = true;
        for (int i = 0; i < parameters.length; ++i) {
          if (wraps) {
            args[i] = alloc(cls); // null without an alloc of its own
          } else if (parameters[i] == String.class) {
            args[i] = "x";
          } else if (parameters[i].isPrimitive()) {
            args[i] = candidates(parameters[i], classes, null).get(0);
          }
          plain &= args[i] != null;
        }
        if (!plain) {
          continue;
        }
        constructor.setAccessible(true);
        try {
          Object made = constructor.newInstance(args);
          if (wraps) {
            Method init = NativeClass.class.getDeclaredMethod("init");
            init.setAccessible(true);
            init.invoke(made);
          }
          return made;
        } catch (InvocationTargetException ignored) {
          // try the next constructor
        }
      }
    }
    return null;
  }

  /** A new native object from cls's own static alloc(), or null. */
  private static Long alloc(Class<?> cls) throws Exception {
    for (Method method : cls.getDeclaredMethods()) {
      if (method.getName().equals("alloc") && method.getParameterCount() == 0
          && Modifier.isStatic(method.getModifiers()) && method.getReturnType() == long.class) {
        method.setAccessible(true);
        long address = (Long) method.invoke(null);
        assertTrue(address != 0, cls + ".alloc() gave 0");
        return address;
      }
    }
    return null;
  }

  /**
   * A closed peer of type (or of a concrete subclass): a live one closed, else one made by
   * the (J)V constructor without a native object. Null when type has no peer class.
   */
  private static NativeClass closedPeer(Class<?> type, List<Class<?>> classes) throws Exception {
    Object live = newInstance(type, classes);
    if (live instanceof NativeClass) {
      ((NativeClass) live).close();
      return (NativeClass) live;
    }
    if (type == NativeClass.class) {
      return new NativeClass(0) {};
    }
    for (Class<?> cls : concrete(type, classes)) {
      try {
        Constructor<?> wrap = cls.getDeclaredConstructor(long.class);
        wrap.setAccessible(true);
        if (NativeClass.class.isAssignableFrom(cls)) {
          return (NativeClass) wrap.newInstance(0L);
        }
      } catch (NoSuchMethodException ignored) {
        // try the next class
      }
    }
    return null;
  }

  /** An implementation of an interface in Java alone, answering 0, false or null. */
  private static Object proxy(Class<?> type) {
    return Proxy.newProxyInstance(type.getClassLoader(), new Class<?>[] {type}, (self, m, a) -> {
      Class<?> result = m.getReturnType();
      boolean value = result.isPrimitive() && result != void.class;
      return value ? Array.get(Array.newInstance(result, 1), 0) : null;
    });
  }

  private static List<Object> list(Object... values) {
    return Arrays.asList(values);
  }

  private static List<Class<?>> jarClasses() throws IOException {
    String jar = System.getProperty("tavrin.jar");
    assertTrue(jar != null, "the tavrin.jar property names the jar under test");
    List<Class<?>> classes = new ArrayList<Class<?>>();
    try (JarFile file = new JarFile(jar)) {
      Enumeration<JarEntry> entries = file.entries();
      while (entries.hasMoreElements()) {
        String name = entries.nextElement().getName();
        if (!name.endsWith(".class")) {
          continue;
        }
        String className = name.substring(0, name.length() - 6).replace('/', '.');
        try {
          classes.add(Class.forName(className, false, NativeRobustnessTest.class.getClassLoader()));
        } catch (ClassNotFoundException e) {
          fail("cannot load " + className, e);
        }
      }
    }
    Collections.sort(classes, (a, b) -> a.getName().compareTo(b.getName()));
    return classes;
  }
}
